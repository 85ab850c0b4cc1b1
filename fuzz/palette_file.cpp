// A saved colour palette (".tpl" property-list XML).

#include "FuzzSupport.h"

#include "widgets/colour/ColorPaletteFiles.h"

// Checks that a palette cannot make the reader produce more than 1024 colours. The seeds are
// sparse: one counts two colours but gives only a red and an alpha, the other has no count and a
// negative green.
VELIMORA_FUZZ_SEEDS (palette_file)
{
    return { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<plist>\r\n  <dict>\r\n    <key>totalColors</key>\r\n"
             "    <string>2</string>\r\n    <key>ColorRed0</key>\r\n    <string>200</string>\r\n    <key>ColorAlpha1</key>\r\n"
             "    <string>0</string>\r\n  </dict>\r\n</plist>\r\n",
             "<plist><dict><key>ColorGreen3</key><string>-7</string></dict></plist>" };
}

VELIMORA_FUZZ_TARGET (palette_file)
{
    const auto colours = ColorPaletteFiles::readBytes (data, size);
    FuzzSupport::require (colours.size() <= 1024, "a palette reads a bounded number of colours");
    return 0;
}
