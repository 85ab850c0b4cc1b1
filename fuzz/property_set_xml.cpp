// The property-list XML form: outside XML through the hostile-input parser, then the set's restore
// (text entries and the images they carry) and the way back to XML text.

#include "FuzzSupport.h"

#include "imaging/buffers/SxImageAlphaByte.h"
#include "imaging/buffers/SxImageRgbaBytes.h"
#include "core/storage/OutsideXml.h"
#include "imaging/storage/SxPropertySet.h"

VELIMORA_FUZZ_SEEDS (property_set_xml)
{
    SxPropertySet set;
    set.setString ("name", "a <b> & \"c\"");
    set.setFloat ("x", 1.5f);
    auto colour = SxRef<SxImageRgbaBytes>::adopt (new SxImageRgbaBytes (3, 2));
    colour->fill (packColor (200, 10, 20, 30));
    auto mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (2, 2));
    set.addImage (colour.get(), "colour.png");
    set.addAlphaImage (mask.get(), "mask.png");
    const auto withImages = set.createXml()->toString();

    SxPropertySet raw;
    colour->saveToPropertySet (raw, "propertyImage0", true);
    raw.setInt ("propertyImageCount", 1);
    const auto rawImage = raw.createXml()->toString();
    return { withImages.toStdString(), rawImage.toStdString(), "<plist><dict><key>k</key><string>v</string></dict></plist>" };
}

VELIMORA_FUZZ_TARGET (property_set_xml)
{
    const auto xml = OutsideXml::parse (reinterpret_cast<const char*> (data), size);
    if (xml == nullptr)
        return 0;
    SxPropertySet set;
    set.restoreFromXml (*xml);
    const auto text = set.createXml()->toString();
    FuzzSupport::require (OutsideXml::parse (text) != nullptr, "a restored set writes well-formed XML");
    return 0;
}
