// The host's recorded settings: the application's settings text under the key "aeSA".

#include "plugin/entry/PluginGlobals.h"

#include <cstring>

namespace
{
    VelimoraDescriptorParameters* descriptorParameters()
    {
        return gFilterRecord != nullptr ? gFilterRecord->descriptorParameters : nullptr;
    }

    // Returns the table only when all five procedures used here exist, so callers need a single
    // null test before calling them.
    VelimoraHandleProcs* handleProcs()
    {
        auto* procs = gFilterRecord != nullptr ? gFilterRecord->handleProcs : nullptr;
        return procs != nullptr && procs->newHandle != nullptr && procs->disposeHandle != nullptr && procs->getSize != nullptr
                       && procs->lockHandle != nullptr && procs->unlockHandle != nullptr
                   ? procs
                   : nullptr;
    }

    // Takes the variable by reference and sets it to null even when nothing could be disposed, so
    // the old handle is not used again.
    void disposeDescriptor (VelimoraDescriptor& descriptor)
    {
        if (descriptor != nullptr && handleProcs() != nullptr)
            handleProcs()->disposeHandle (descriptor);
        descriptor = nullptr;
    }
}

// Expects readDescriptorProcs to be present, which ReadActionData checks before it opens a reader.
char* get_cstring (VelimoraReadDescriptor reader)
{
    auto* parameters = descriptorParameters();
    auto* procs = handleProcs();
    if (parameters == nullptr || procs == nullptr || parameters->readDescriptorProcs->getText == nullptr)
        return nullptr;
    VelimoraHandle text = nullptr;
    if (parameters->readDescriptorProcs->getText (reader, &text) != velimoraNoErr || text == nullptr)
        return nullptr;
    // The length comes from the handle, as the text in it is not taken to end in a NUL.
    const int32_t size = procs->getSize (text);
    const char* bytes = procs->lockHandle (text, 0);
    char* copy = nullptr;
    if (bytes != nullptr && size >= 0)
    {
        // One byte more for the NUL: 5 bytes of text need 6. Empty text gives an empty string
        // rather than null, so the caller can tell it from a failure.
        copy = new char[(size_t) size + 1];
        std::memcpy (copy, bytes, (size_t) size);
        copy[size] = 0;
    }
    procs->unlockHandle (text);
    return copy;
}

// Relies on the caller for writeDescriptorProcs and putText; WriteForAction tests both first.
int16_t put_cstring (VelimoraWriteDescriptor writer, VelimoraKey key, const char* text)
{
    auto* parameters = descriptorParameters();
    auto* procs = handleProcs();
    if (parameters == nullptr || procs == nullptr || text == nullptr)
        return velimoraParamErr;
    // The handle gets exactly the text's length, so its size alone marks the end: "abc" takes 3
    // bytes.
    const auto length = std::strlen (text);
    auto handle = procs->newHandle ((int32_t) length);
    if (handle == nullptr)
        return velimoraMemFullErr;
    if (char* bytes = procs->lockHandle (handle, 0))
        std::memcpy (bytes, text, length);
    procs->unlockHandle (handle);
    return parameters->writeDescriptorProcs->putText (writer, key, handle);
}

bool ReadActionData()
{
    auto* parameters = descriptorParameters();
    if (parameters == nullptr || parameters->readDescriptorProcs == nullptr || parameters->writeDescriptorProcs == nullptr)
        return false;
    const auto& read = *parameters->readDescriptorProcs;
    if (read.openReadDescriptor != nullptr && read.getKey != nullptr && read.closeReadDescriptor != nullptr)
    {
        const VelimoraKey noKeys[] = { 0 };
        if (auto reader = read.openReadDescriptor (parameters->descriptor, noKeys))
        {
            VelimoraKey key = 0, type = 0;
            int32_t flags = 0;
            // Reads on to the last key instead of stopping at a match, so if the key occurs twice
            // the later text replaces the earlier one, which is freed.
            while (read.getKey (reader, &key, &type, &flags))
            {
                if (key != VELIMORA_SETTINGS_KEY)
                    continue;
                if (char* text = get_cstring (reader))
                {
                    delete[] globals->settingsText;
                    globals->settingsText = text;
                    // Counted up to the first NUL, so text with a NUL inside it is used only up to
                    // there.
                    globals->settingsLength = (int32_t) std::strlen (text);
                }
            }
            read.closeReadDescriptor (reader);
            // Everything needed has been copied into the globals, so the descriptor can go. It
            // becomes null in the host's record, where WriteForAction may put a new one.
            disposeDescriptor (parameters->descriptor);
        }
    }
    // In the dialog mode the text stays in the globals but the answer is false, and writeInput
    // then writes an empty settings block.
    return globals->settingsText != nullptr && parameters->playInfo != velimoraPlayDialogDisplay;
}

int16_t WriteForAction()
{
    auto* parameters = descriptorParameters();
    // Nothing to record, or a host that cannot record, is not an error: the run itself has
    // succeeded.
    if (gMemoryStreamSize == 0 || gMemoryStream == nullptr || parameters == nullptr || parameters->writeDescriptorProcs == nullptr)
        return velimoraNoErr;
    const auto& write = *parameters->writeDescriptorProcs;
    if (write.openWriteDescriptor == nullptr || write.closeWriteDescriptor == nullptr || write.putText == nullptr)
        return velimoraNoErr;
    auto writer = write.openWriteDescriptor();
    if (writer == nullptr)
        return velimoraNoErr;
    put_cstring (writer, VELIMORA_SETTINGS_KEY, gMemoryStream);
    // Starts as null, so the record ends up without a descriptor if the host supplies none.
    VelimoraDescriptor replacement = nullptr;
    const int16_t result = write.closeWriteDescriptor (writer, &replacement);
    // The old descriptor is released before its pointer is overwritten, or it would be lost. After
    // ReadActionData has disposed of it, this does nothing.
    disposeDescriptor (parameters->descriptor);
    parameters->descriptor = replacement;
    parameters->recordInfo = 0;
    return result;
}
