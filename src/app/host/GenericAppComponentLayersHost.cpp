// The main component's part of a host editor's image: the exchange files, the host's colour profile, the
// replay of recorded settings, the result in the host's layout and the Photos editing mode.
#include "app/GenericAppComponentLayers.h"

#include "app/host/ExchangeFolder.h"
#include "app/host/HostColourProfile.h"
#include "app/host/HostExchangeFile.h"
#include "app/host/HostPixelLayout.h"
#include "app/photos/OriginalPhotoCopy.h"
#include "app/render/StaticImageLayer.h"
#include "framework-adaptations/BoundsExpression.h"
#include "core/system/AppDataFolder.h"
#include "imaging/pixels/PixelCompositing.h"
#include "imaging/sampling/Resampling.h"
#include "imaging/storage/SxPropertySet.h"
#include "layers/base/Layer.h"
#include "layers/stack/LayerManager.h"
#include "layers/stack/LayerStackRecord.h"
#include "platform/document/GenericAppDocument.h"
#include "widgets/alerts/SxPluginAlertComponent.h"
#include "widgets/buttons/SxRoundRectangleButton.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

bool GenericAppComponentLayers::isExchangeHost() const
{
    return isHostMode (2) || isHostMode (9) || isHostMode (10) || isHostMode (11);
}

void GenericAppComponentLayers::endMissingExchange()
{
    // Ends the process at once with status 174, without running destructors or exit handlers. The
    // callers have no error path of their own: the code after their checks relies on the exchange
    // file having been read.
    std::_Exit (174);
}

void GenericAppComponentLayers::chooseExchangeFolder()
{
    // A plug-in job keeps the exchange paths it already has.
    if (isPluginJobActive() || ! isHostMode (1))
        return;
    juce::Thread::sleep (500);
    // With fewer than two arguments only the Elements editors' sandboxes would be taken, and only for a
    // parent without process information: on Linux every parent has it, so the paths stay.
    const int argumentCount = juce::JUCEApplicationBase::getCommandLineParameterArray().size() + 1;
    // The count includes the program itself: a launch without parameters gives 1 and goes on only
    // for kinds 10 and 11, while one parameter gives 2 and passes for every kind.
    if (argumentCount < 2 && hostKind != 10 && hostKind != 11)
        return;
    const auto folder = ExchangeFolder::forHostKind (hostKind, AppDataFolder::getUserDataRoot(),
                                                     juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    const auto paths = ExchangeFolder::pathsIn (folder);
    imageExchangePath = paths.image;
    flagExchangePath = paths.flag;
    doneExchangePath = paths.done;
    actionExchangePath = paths.action;
}

void GenericAppComponentLayers::openExchangeFolder()
{
    if (! isHostMode (1))
        return;
    if (! isPluginJobActive() && getParentProcessIdentifier().containsIgnoreCase ("com.adobe.lightroom"))
        hostKind = 4;
    if (! isExchangeHost())
        return;
    HostExchangeFile::Header header;
    // Both files must be usable. The flag file is only tested for access, while the image file has
    // to pass the full layout check behind readHeader; either failure ends the process.
    if (! HostExchangeFile::opensForReadingAndWriting (flagExchangePath)
        || HostExchangeFile::readHeader (imageExchangePath, header) != HostExchangeFile::Outcome::read)
        endMissingExchange();
    exchangeName = header.name;
    // Zero means that no settings were recorded. The value later decides between an interactive
    // start and a replay in applyActionData, and whether the view is fitted.
    recordedActionLength = header.recordedActionLength;
}

void GenericAppComponentLayers::reloadExchangeImage()
{
    if (! isHostMode (1))
        return;
    if (isExchangeHost())
    {
        if (! HostExchangeFile::opensForReadingAndWriting (imageExchangePath))
            endMissingExchange();
        readExchangeImage (imageExchangePath, false);
    }
    // Tested after the read above, which refreshes the length. During a replay the view is left as
    // it is.
    if (recordedActionLength == 0)
        if (auto* view = getDocumentView())
            view->fitToView (false);
}

// With headerOnly just the name and the action length are taken over. A full read replaces the
// photo, its host record and its alpha, converts the colours, and finishes by applying the startup
// or recorded settings.
void GenericAppComponentLayers::readExchangeImage (const std::string& path, bool headerOnly)
{
    if (! isHostMode (1))
        return;
    if (headerOnly)
    {
        HostExchangeFile::Header header;
        if (HostExchangeFile::readHeader (path, header) != HostExchangeFile::Outcome::read)
            endMissingExchange();
        exchangeName = header.name;
        recordedActionLength = header.recordedActionLength;
        return;
    }

    HostExchangeFile::Image received;
    if (HostExchangeFile::read (path, isPluginJobActive(), received) != HostExchangeFile::Outcome::read)
        endMissingExchange();

    // These values belong to the previous image and must not be combined with the new one.
    photos.cropBox = SxBox();
    photos.cropAspect = 0;
    photos.untouched = {};
    photos.workingHostAlpha = {};
    exchangeName = received.header.name;
    recordedActionLength = received.header.recordedActionLength;
    // Has to be in place before the colour conversion below, which takes the ICC profile from
    // hostImage. The same record is used again when the result is encoded for the host.
    hostImage = std::move (received.record);
    photos.hostAlpha = received.hostAlpha;
    photos.fullSize = received.photo;
    convertFromHostProfile (photos.fullSize.get());

    // The host's copy has been consumed; a plug-in job keeps its input for the plug-in to collect.
    if (! isPluginJobActive())
        juce::File (juce::String::fromUTF8 (path.c_str())).deleteFile();
    // Comes last because a replay saves or applies its result right away and so needs the
    // converted photo, the alpha and the host record.
    applyActionData();
}

void GenericAppComponentLayers::convertFromHostProfile (SxImageRgbaBytes* image)
{
    if (image != nullptr && isHostMode (1))
        HostColourProfile::convert (*image, hostImage.iccProfile, HostColourProfile::Direction::hostToSrgb);
}

void GenericAppComponentLayers::convertToHostProfile (SxImageRgbaBytes* image)
{
    if (image != nullptr && isHostMode (1))
        HostColourProfile::convert (*image, hostImage.iccProfile, HostColourProfile::Direction::srgbToHost);
}

void GenericAppComponentLayers::applyHostSelectionMask (SxImageRgbaBytes* result, SxImageRgbaBytes* original, SxImageAlphaByte* mask)
{
    // A null mask is a normal case: convertToHostLayout passes one when the host sent no alpha,
    // and the result then stays as rendered.
    if (! isHostMode (1) || result == nullptr || original == nullptr || mask == nullptr)
        return;
    compositeMasked (*result, *original, *mask);
    multiplyAlphaByImage (*result, *original);
}

// Without recorded settings this only prepares the layers for the user and returns. With them it
// rebuilds the recorded stack or single effect and goes straight on to saveOrApplyImage.
void GenericAppComponentLayers::applyActionData()
{
    auto* manager = getLayerManager();
    if (recordedActionLength == 0)
    {
        applyStartupLayerSettings (false);
        refreshLayerPanel();
        return;
    }

    // Raised before the startup settings, so that every layer change of the replay already runs
    // with it set.
    previewRendersSuppressed = true;
    applyStartupLayerSettings (false);
    if (manager == nullptr)
        return;
    // The length in the image file only signals a replay; the settings themselves are read from
    // the action file.
    const auto recorded = readPropertySetFile (juce::File (juce::String::fromUTF8 (actionExchangePath.c_str())));
    if (usesLayerStack())
    {
        // The stack is reset to the photo layer before the recorded layers are loaded, and
        // everything is marked for rendering before the save below.
        replaceStackWithPhotoLayer();
        manager->loadLayerStack (recorded, this, SaveOptions(), false);
        refreshLayerPanel();
        manager->markAllNeedRender();
    }
    else
    {
        refreshLayerPanel();
        // The name from the exchange header selects the category, "EffectName" selects the
        // prototype, and the same property set then fills the new layer's settings.
        selectCategoryByName (juce::String (exchangeName));
        const auto effectName = recorded.getValue ("EffectName", {});
        addLayerFromCategory (findCategoryPrototypeIndex (effectName), false);
        if (auto* first = manager->getFirstEffectLayer())
            first->loadSettings (recorded, SaveOptions());
    }
    saveOrApplyImage();
}

// The order of the steps matters. The mask is applied while result and original are both still in
// sRGB, the host profile comes next, and encoding is last because it reads the finished pixels.
// The encoded buffer stays in hostImage for writeExchangeResult.
void GenericAppComponentLayers::convertToHostLayout (SxImageRgbaBytes* result)
{
    if (result == nullptr || ! isHostMode (1))
        return;
    auto* original = getFullSizePhoto();
    SxRef<SxImageAlphaByte> mask;
    // Without an original no mask is built, but the profile conversion and the encoding still run.
    if (photos.hostAlpha && original != nullptr)
    {
        const auto& alpha = *photos.hostAlpha;
        mask = SxRef<SxImageAlphaByte>::adopt (new SxImageAlphaByte (original->getWidth(), original->getHeight()));
        // Equal sizes are copied as one block, which relies on alpha rows lying next to each other
        // without padding.
        if (alpha.getWidth() == original->getWidth() && alpha.getHeight() == original->getHeight())
            std::memcpy (mask->getData(), alpha.getData(), (size_t) alpha.getWidth() * (size_t) alpha.getHeight());
        else
        {
            // The alpha is resized by way of the first channel of an RGBA image. Reading it back
            // takes every fourth byte, so x = 3 comes from byte 12 of the row.
            SxImageRgbaBytes spread (alpha.getWidth(), alpha.getHeight());
            spread.setChannelFromAlpha (alpha, 0);
            spread.resize (original->getWidth(), original->getHeight(), resampleBilinear);
            for (int y = 0; y < mask->getHeight(); ++y)
                for (int x = 0; x < mask->getWidth(); ++x)
                    mask->at (x, y) = spread.getRow (y)[4 * x];
        }
    }
    applyHostSelectionMask (result, original, mask.get());
    convertToHostProfile (result);
    hostImage.hostLayoutBuffer = HostPixelLayout::encode (hostImage, *result, photos.hostAlpha.get(), isPluginJobActive());
}

std::string GenericAppComponentLayers::makeActionDataText() const
{
    return LayerStackRecord::actionDataText (getLayerManager(), usesLayerStack());
}

bool GenericAppComponentLayers::writeExchangeResult()
{
    // An older done file is removed before the result is written, so that it cannot stand beside a
    // result that is still incomplete.
    if (HostExchangeFile::opensForReadingAndWriting (imageExchangePath))
        std::remove (doneExchangePath.c_str());
    // The done file is written only if the result was written and closed successfully.
    return HostExchangeFile::writeResult (imageExchangePath, getAppFolderName().toStdString(), makeActionDataText(),
                                          hostImage.hostLayoutBuffer)
           && HostExchangeFile::writeDoneFile (doneExchangePath);
}

// In host mode this returns false on every path, since the alert takes over the decision.
// Otherwise it cleans up and lets the quit proceed.
bool GenericAppComponentLayers::confirmQuitInHostMode()
{
    quitInProgress = 1;
    if (isHostMode (1))
    {
        // A repeated quit request while the alert is open must not create a second one.
        if (hostQuitAlert != nullptr && hostQuitAlert->isCurrentlyModal())
            return false;
        hostQuitAlert = new SxPluginAlertComponent ("pluginQuitAlert", "Quit or Apply?", "Plugin is active, would you like to Quit or Apply?", this);
        return false;
    }
    // Waiting first keeps the delete below from meeting a copy that is still being written.
    OriginalPhotoCopy::waitUntilWritten();
    getSupportFolder().getChildFile ("origBeforeEdit.tmp").deleteFile();
    return true;
}

//==============================================================================================
// The Photos editing mode

bool GenericAppComponentLayers::openPhotosDocuments (const juce::StringArray& files)
{
    // Both words must occur in the same path, and one such path switches the mode on for the whole
    // list.
    for (auto& path : files)
        if (path.containsIgnoreCase ("Container") && path.containsIgnoreCase ("PhotosPlugin"))
        {
            enterPhotosEditingMode();
            break;
        }
    // The mode may also have been entered earlier; otherwise false tells the caller that no file
    // was opened here.
    if (! isHostMode (8))
        return false;
    for (auto& path : files)
    {
        const juce::File file (path);
        if (! file.existsAsFile())
            continue;
        // The data file ends the loop. With a.jpg, b.photosData and c.jpg, the first is opened,
        // the second is remembered and the third is not reached.
        if (file.hasFileExtension (".photosData"))
        {
            photosDataPath = file.getFullPathName();
            break;
        }
        openImage (file, true);
    }
    return true;
}

void GenericAppComponentLayers::enterPhotosEditingMode()
{
    hostKind = 8;
    // The mode may be entered repeatedly, but the button is created only once.
    if (photosApplyButton != nullptr)
        return;
    auto* button = new SxRoundRectangleButton ("savePhotoButton", "Apply to Photo", {}, 0,
                                               0xD4C34FFF, 0x818181FF, 0x272727FF, 0x313131FF);
    button->setComponentID ("savePhotoButton");
    button->addListener (this);
    button->setTooltip ("Apply your image back to Photos.");
    // photosApplyButton owns the button; adding it as a child component does not transfer
    // ownership.
    photosApplyButton.reset (button);
    addAndMakeVisible (button);
    // Right and bottom are relative to left and top: 15 + 130 = 145 and 5 + 24 = 29, a button of
    // 130 by 24.
    setBoundsExpression (*button, "15, 5, left + 130, top + 24");
}
