#!/bin/sh
# Paints the Randomize Painting review set into build/test-output/randomize/: every painting fixture
# with seeds 1, 2 and 3, and butterfly.jpg in "Fine Detail" (6) and "Rich Impasto" (3).
#   scripts/randomize-review.sh [build-folder]
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
tool="$build/tools/randomize/velimora_randomize"
review="$build/test-output/randomize"
status=0
cmake -DTOOL="$tool" -DSOURCE="$root" -DPHOTOS=aloeL.jpg,butterfly.jpg,fruits.jpg,messi5.jpg,squirrel_cls.jpg,building.jpg \
      -DSEEDS=1,2,3 -DCHECK=ON -DREVIEW="$review" \
      -DBOXES="butterfly.jpg:0.02,0.24,0.98,0.86|squirrel_cls.jpg:0.25,0.28,0.72,0.85" -P "$root/tools/randomize/ReviewSet.cmake" > "$review-plans.txt" 2>&1 || status=1
cmake -DTOOL="$tool" -DSOURCE="$root" -DPHOTOS=butterfly.jpg -DSEEDS=1 -DSTYLES=6,3 -DCHECK=ON -DREVIEW="$review" \
      -P "$root/tools/randomize/ReviewSet.cmake" >> "$review-plans.txt" 2>&1 || status=1
"$tool" --contact-sheet "$review/contact-sheet.png" "$review"/aloeL-?.png "$review"/butterfly-?.png \
        "$review"/butterfly-1-style?.png "$review"/fruits-?.png "$review"/messi5-?.png "$review"/squirrel_cls-?.png \
        "$review"/building-?.png
echo "paintings, plans and contact sheet in $review"
[ $status -eq 0 ] || echo "some paintings failed their checks: see $review-plans.txt"
exit $status
