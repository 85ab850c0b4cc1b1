# Runs Randomize Painting on fixture photos with seeds and keeps the paintings for review as
# <REVIEW>/<photo name without extension>-<seed>[-style<N>].png. The first photo's first seed is painted
# twice: fails unless both runs wrote the same file, and unless every seed of a photo painted a picture
# of its own.
#   cmake -DTOOL=<velimora_randomize> -DSOURCE=<project root> -DPHOTOS=<names, comma-separated>
#         -DSEEDS=<seeds, comma-separated> -DREVIEW=<folder> [-DSTYLES=<painting styles, comma-separated>]
#         [-DCHECK=ON] [-DBOXES=<photo>:<x0,y0,x1,y1>|...] -P ReviewSet.cmake
# Every painting is made even when one fails; the run then fails at the end. With CHECK every painting
# must pass the tool's --check (covered canvas, luminance spread, difference to the photo), every later
# seed of a photo must differ from each earlier seed's painting by 10 levels, and a photo with a subject
# box (fractions of the picture) must have its masked detail layers denser inside it.
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/FixturePhotoFolder.cmake)
velimora_find_fixture_photos(${SOURCE} photos)
string(REPLACE "," ";" PHOTOS "${PHOTOS}")
string(REPLACE "," ";" SEEDS "${SEEDS}")
string(REPLACE "," ";" STYLES "${STYLES}")
if(NOT STYLES)
  set(STYLES 0)
endif()
file(MAKE_DIRECTORY ${REVIEW})

string(REPLACE "|" ";" BOXES "${BOXES}")

function(paint photo seed style target earlier)
  set(extra "")
  if(CHECK)
    set(extra --check)
    foreach(other IN LISTS earlier)
      list(APPEND extra --differs-from ${other})
    endforeach()
    foreach(entry IN LISTS BOXES)
      string(REPLACE ":" ";" pair "${entry}")
      list(GET pair 0 boxed)
      if(boxed STREQUAL photo)
        list(GET pair 1 box)
        list(APPEND extra --subject-box ${box})
      endif()
    endforeach()
  endif()
  execute_process(COMMAND ${TOOL} ${photos}/${photo} ${seed} ${target} --painting-style ${style} ${extra}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${photo} seed ${seed} style ${style}:\n${out}")
  if(NOT status EQUAL 0)
    # The rest of the set is still painted; the run fails at the end.
    message(SEND_ERROR "Randomize Painting of ${photo} with seed ${seed} failed: ${status}\n${out}${err}")
  endif()
endfunction()

set(first TRUE)
foreach(photo IN LISTS PHOTOS)
  get_filename_component(stem ${photo} NAME_WE)
  foreach(style IN LISTS STYLES)
    set(seen "")
    set(earlier "")
    foreach(seed IN LISTS SEEDS)
      set(suffix "")
      if(NOT style STREQUAL "0")
        set(suffix "-style${style}")
      endif()
      set(target ${REVIEW}/${stem}-${seed}${suffix}.png)
      paint(${photo} ${seed} ${style} ${target} "${earlier}")
      list(APPEND earlier ${target})
      file(SHA256 ${target} hash)
      if(first)
        paint(${photo} ${seed} ${style} ${REVIEW}/${stem}-${seed}${suffix}-again.png "")
        file(SHA256 ${REVIEW}/${stem}-${seed}${suffix}-again.png again)
        file(REMOVE ${REVIEW}/${stem}-${seed}${suffix}-again.png)
        if(NOT hash STREQUAL again)
          message(FATAL_ERROR "two runs of ${photo} with seed ${seed} painted different pictures")
        endif()
        set(first FALSE)
      endif()
      if(hash IN_LIST seen)
        message(FATAL_ERROR "seed ${seed} painted ${photo} as an earlier seed did")
      endif()
      list(APPEND seen ${hash})
    endforeach()
  endforeach()
endforeach()
