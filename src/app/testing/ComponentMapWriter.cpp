/*
 * Turns the live state of the application into one JSON text and rewrites a file when that text
 * changes. A timer calls writeIfChanged, which has describe walk the desktop's windows, the
 * registered commands and the open document, and compares the result with the last text written.
 * The walk reads components directly, so it belongs on the message thread, where the timer also
 * fires. Values that don't apply are left out or written as null, so a reader must allow for
 * missing keys.
 */
#include "app/testing/ComponentMapWriter.h"

#include "app/VelimoraAppComponent.h"
#include "app/undo/SxUndo.h"
#include "auto/wizards/SelectiveMaskWizard.h"
#include "effects/layers/colour/StylizedColorEffect.h"
#include "effects/stroke/VelimoraEffect.h"
#include "layers/stack/LayerManager.h"
#include "tools/SxTool.h"
#include "widgets/buttons/SxImageButton.h"
#include "widgets/buttons/SxNotifyButton.h"

namespace
{
    juce::var boundsOf (const juce::Component& component)
    {
        const auto r = component.getScreenBounds();
        return juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
    }

    void addComponent (juce::Array<juce::var>& list, juce::Component& component)
    {
        // DynamicObject is reference counted: the juce::var made from it below takes ownership, so
        // there is no delete here.
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("name", component.getName());
        entry->setProperty ("id", component.getComponentID());
        entry->setProperty ("bounds", boundsOf (component));
        entry->setProperty ("visible", component.isShowing());
        entry->setProperty ("alpha", component.getAlpha());   // a layout's faded-out row still shows
        entry->setProperty ("enabled", component.isEnabled());
        entry->setProperty ("text", ComponentMapWriter::textOf (component));
        if (auto* notify = dynamic_cast<SxNotifyButton*> (&component))
            entry->setProperty ("badge", notify->getCount());
        list.add (juce::var (entry));
        // The list is flat and depth first, a parent directly before its descendants. Hidden
        // children are listed as well, with "visible" false.
        for (auto* child : component.getChildren())
            addComponent (list, *child);
    }

    // The photo's stamp, the stack's layers and mask recipes, and counters: mask regenerations, completed
    // renders, Randomize Painting runs, recipe mixes and the undo position.
    juce::var describeDocument()
    {
        auto* main = dynamic_cast<VelimoraAppComponent*> (AppServices::get().getMainComponent());
        // Without the product's main component or its layer stack the empty var becomes null in
        // the JSON.
        if (main == nullptr || main->getLayerManager() == nullptr)
            return {};
        auto* document = new juce::DynamicObject();
        document->setProperty ("photoStamp", (int) computeSourceStamp (main->getAutoMaskSource().photo));
        // Cast to int like each layer's "maskStamp" below, so a mask made from this photo can be
        // recognised by equal numbers.
        document->setProperty ("maskRegenerations", main->recipeRegenerations);
        document->setProperty ("renders", main->getCompletedRenders());
        document->setProperty ("maskWizardRenders", SelectiveMaskWizard::getCompletedRenders());
        document->setProperty ("randomPaintings", main->randomPaintings);
        document->setProperty ("recipeMixes", main->recipeMixes);
        document->setProperty ("mixStatus", main->lastMixStatus);
        document->setProperty ("undoPosition", main->getUndoHistory().getPosition());
        // With no active tool the key is absent, not empty; the photo's size below follows the
        // same rule.
        if (auto* tool = main->getActiveTool())
            document->setProperty ("activeTool", tool->getButton().getName());
        if (auto* photo = main->getFullSizePhoto())
        {
            document->setProperty ("photoWidth", photo->getWidth());
            document->setProperty ("photoHeight", photo->getHeight());
        }
        juce::Array<juce::var> layers;
        for (auto* layer : main->getLayerManager()->getLayers())
        {
            auto* entry = new juce::DynamicObject();
            const auto recipe = getLayerMaskRecipe (layer);
            entry->setProperty ("class", layer->getClassName());
            entry->setProperty ("layerName", layer->getLayerName());
            entry->setProperty ("fx", layer->getNumSubLayers());
            entry->setProperty ("maskMode", recipe.Mode);
            entry->setProperty ("maskStamp", (int) recipe.SourceStamp);
            // The mask counts exist for these two kinds of effect; an entry for another layer ends
            // with "maskStamp".
            if (auto* effect = dynamic_cast<VelimoraEffect*> (layer))
            {
                entry->setProperty ("maskCurves", (int) effect->getSelectiveMask().curves.size());
                entry->setProperty ("bands", (int) effect->getDensityBands().size());
                entry->setProperty ("strokeSeed", effect->getSettings().seed);
                entry->setProperty ("strokeSize", effect->getSettings().mBrushSize);
                entry->setProperty ("ellipses", (int) effect->getEllipses().size());
            }
            else if (auto* stylized = dynamic_cast<StylizedColorEffect*> (layer))
            {
                // Held to the end of this branch, so both counts are read under the same lock.
                const juce::ScopedLock sl (stylized->getLock());
                entry->setProperty ("maskCurves", (int) stylized->subjectMask.curves.size());
                entry->setProperty ("bands", (int) stylized->maskBands.size());
            }
            layers.add (juce::var (entry));
        }
        document->setProperty ("layers", layers);
        return juce::var (document);
    }
}

ComponentMapWriter::ComponentMapWriter (const juce::File& file, juce::ApplicationCommandManager* commandManager)
    : target (file), commands (commandManager)
{
    // The desktop keeps a plain pointer to the counter, so the destructor must remove it before
    // the member goes away.
    juce::Desktop::getInstance().addGlobalMouseListener (&pressCounter);
    // The first map appears one interval after construction, not at once, unless writeIfChanged is
    // called directly.
    startTimer (intervalMs);
}

ComponentMapWriter::~ComponentMapWriter()
{
    // Stopped first, so that no tick can call describe on an object being torn down.
    stopTimer();
    juce::Desktop::getInstance().removeGlobalMouseListener (&pressCounter);
}

std::unique_ptr<ComponentMapWriter> ComponentMapWriter::createFromEnvironment (juce::ApplicationCommandManager* commands)
{
    const auto path = juce::SystemStats::getEnvironmentVariable ("VELIMORA_COMPONENT_MAP", {});
    // A relative path is refused too, since juce::File expects an absolute one.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return nullptr;
    return std::make_unique<ComponentMapWriter> (juce::File (path), commands);
}

juce::String ComponentMapWriter::textOf (const juce::Component& component)
{
    // The first matching type decides. A slider gives its value as a number in text, a top-level
    // window its name, and anything unmatched an empty string.
    if (auto* button = dynamic_cast<const juce::Button*> (&component))
        return button->getButtonText();
    if (auto* label = dynamic_cast<const juce::Label*> (&component))
        return label->getText();
    if (auto* editor = dynamic_cast<const juce::TextEditor*> (&component))
        return editor->getText();
    if (auto* slider = dynamic_cast<const juce::Slider*> (&component))
        return juce::String (slider->getValue());
    if (auto* box = dynamic_cast<const juce::ComboBox*> (&component))
        return box->getText();
    if (auto* window = dynamic_cast<const juce::TopLevelWindow*> (&component))
        return window->getName();
    return {};
}

juce::String ComponentMapWriter::describe() const
{
    juce::Array<juce::var> components;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i))
            addComponent (components, *window);

    juce::Array<juce::var> commandList;
    if (commands != nullptr)
    {
        // The ids are gathered first, so the walk over the manager's list is finished before any
        // command target is asked.
        juce::Array<juce::CommandID> ids;
        for (int i = 0; i < commands->getNumCommands(); ++i)
            if (auto* registered = commands->getCommandForIndex (i))
                ids.add (registered->commandID);
        for (auto id : ids)
        {
            juce::ApplicationCommandInfo info (id);
            // This call also fills info from the target it finds. Without a target info holds
            // little more than the id, so the name stays empty and the command counts as disabled.
            auto* target = commands->getTargetForCommand (id, info);
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("id", (int) id);
            entry->setProperty ("name", info.shortName);
            entry->setProperty ("enabled", target != nullptr && (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0);
            commandList.add (juce::var (entry));
        }
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("components", components);
    root->setProperty ("commands", commandList);
    auto* modal = juce::Component::getCurrentlyModalComponent();
    // A void var is written as null, which keeps "no modal component" apart from a modal component
    // with an empty name.
    root->setProperty ("modal", modal != nullptr ? juce::var (modal->getName()) : juce::var());
    root->setProperty ("mouseDowns", pressCounter.presses);
    root->setProperty ("document", describeDocument());
    // The true puts the whole map on one line.
    return juce::JSON::toString (juce::var (root), true);
}

void ComponentMapWriter::writeIfChanged()
{
    const auto text = describe();
    // Compared with the text this object last wrote, not with the file: if something else deletes
    // the file, it returns when the map next changes.
    if (text == lastWritten)
        return;
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    // Written as UTF-8 without a byte order mark and with "\n" line ends. lastWritten changes only
    // after both the write and the replacement succeeded, so a failed attempt is repeated at the
    // next tick even if the map is the same.
    if (temporary.getFile().replaceWithText (text, false, false, "\n") && temporary.overwriteTargetFileWithTemporary())
        lastWritten = text;
}
