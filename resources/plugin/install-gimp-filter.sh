# Installs the GIMP filter folder into a plug-in folder; run as administrator through pkexec. The caller
# puts three lines before this program: source='<filter folder>', folder='<plug-in folder>' and
# plugin_id='<the bundle identifier>', each quoted for the shell.
set -eu
umask 022
name=velimora-studio-filter
bundle=VelimoraStudioPlugin.plugin

# The item is this plug-in: a folder whose inner bundle's Info.plist names the plug-in's identifier, or no
# identifier and the bundle name.
is_this_plugin() {
    [ -d "$1" ] && [ ! -L "$1" ] || return 1
    info="$1/$bundle/Contents/Info.plist"
    [ -f "$info" ] || return 1
    id=$(tr -d '\n' < "$info" | sed -n 's:.*<key>CFBundleIdentifier</key>[[:space:]]*<string>\([^<]*\)</string>.*:\1:p')
    if [ -n "$id" ]; then
        [ "$id" = "$plugin_id" ]
    else
        tr -d '\n' < "$info" | grep -q '<key>CFBundleName</key>[[:space:]]*<string>VelimoraStudioPlugin</string>'
    fi
}

p=$folder
while [ -n "$p" ] && [ "$p" != "/" ]; do
    if [ -L "$p" ]; then
        echo "Plugin folder contains an alias: $p" >&2
        exit 1
    fi
    p=$(dirname "$p")
done

mkdir -p "$folder"
cd "$folder"
destination="$folder/$name"
if [ -e "$destination" ] || [ -L "$destination" ]; then
    if ! is_this_plugin "$destination"; then
        echo "The destination contains a different item or alias." >&2
        exit 1
    fi
fi

stage=$(mktemp -d "${TMPDIR:-/tmp}/VelimoraPluginInstall.XXXXXXXX")
finish() {
    status=$?
    if [ -e "$stage/previous" ] && [ ! -e "$destination" ] && [ ! -L "$destination" ]; then
        mv "$stage/previous" "$destination"
    fi
    if [ -e "$stage/previous" ]; then
        echo "Previous plugin retained at $stage/previous" >&2
        exit 1
    fi
    rm -rf "$stage"
    exit $status
}
trap finish EXIT

cp -pR "$source" "$stage/$name"
if ! is_this_plugin "$stage/$name"; then
    echo "The bundled plugin is invalid." >&2
    exit 1
fi
chmod -R a+rX "$stage/$name"

if [ -e "$destination" ] || [ -L "$destination" ]; then
    if ! is_this_plugin "$destination"; then
        echo "The destination changed during installation." >&2
        exit 1
    fi
    mv "$destination" "$stage/previous"
fi
# A test seam: fail once the previous copy is aside.
if [ "${VELIMORA_INSTALL_FAIL_AFTER_BACKUP:-}" = 1 ]; then
    exit 1
fi
mv "$stage/$name" "$destination"
rm -rf "$stage/previous"
