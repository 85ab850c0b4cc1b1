/*
 * Implements the memory and settings callbacks that a plug-in receives as tables of function
 * pointers. Settings travel as a flat run of bytes inside a handle: a writer collects entries and
 * encodes them when it closes, and a reader decodes them all when it opens, then steps through
 * them. The host uses the same encoding directly to pass settings in and take them out. Handles,
 * readers and writers are heap objects, each released by its matching dispose or close call.
 */
#include "plugin/gimp/GimpHostProcs.h"

#include <cstring>
#include <utility>
#include <vector>

// The handle is the address of this record, not of its bytes, so it stays valid when the bytes are
// resized.
struct VelimoraHandleRecord
{
    std::vector<char> bytes;
};

using Entries = std::vector<std::pair<VelimoraKey, std::string>>;

// next is the index of the entry getKey will deliver, so the current entry is at next - 1 and 0
// means none has been delivered yet.
struct VelimoraReadDescriptorRecord
{
    Entries entries;
    size_t next = 0;
};

struct VelimoraWriteDescriptorRecord
{
    Entries entries;
};

namespace
{
    VelimoraHandle newHandle (int32_t size)
    {
        // A negative size gives no handle, while 0 gives a real handle with no bytes. New bytes
        // start as zeros.
        if (size < 0)
            return nullptr;
        auto* handle = new VelimoraHandleRecord();
        handle->bytes.resize ((size_t) size);
        return handle;
    }

    void disposeHandle (VelimoraHandle handle) { delete handle; }

    int32_t handleSize (VelimoraHandle handle) { return handle != nullptr ? (int32_t) handle->bytes.size() : 0; }

    int16_t setHandleSize (VelimoraHandle handle, int32_t size)
    {
        if (handle == nullptr || size < 0)
            return velimoraParamErr;
        // Keeps the leading bytes and fills added ones with zeros. Growing may reallocate, so a
        // pointer from an earlier lockHandle must be fetched again.
        handle->bytes.resize ((size_t) size);
        return velimoraNoErr;
    }

    // Blocks never move: locking hands out the bytes.
    char* lockHandle (VelimoraHandle handle, uint8_t) { return handle != nullptr ? handle->bytes.data() : nullptr; }

    void unlockHandle (VelimoraHandle) {}

    // Each entry takes 8 bytes plus its text: a 3-character text gives 4 for the key, 4 for the
    // length and 3 for the text, 11 in all. Numbers are in the machine's own byte order, which
    // decode relies on.
    VelimoraDescriptor encode (const Entries& entries)
    {
        std::string bytes;
        for (const auto& [key, text] : entries)
        {
            const uint32_t length = (uint32_t) text.size();
            bytes.append (reinterpret_cast<const char*> (&key), 4);
            bytes.append (reinterpret_cast<const char*> (&length), 4);
            bytes += text;
        }
        auto* handle = newHandle ((int32_t) bytes.size());
        std::memcpy (handle->bytes.data(), bytes.data(), bytes.size());
        return handle;
    }

    Entries decode (VelimoraDescriptor descriptor)
    {
        Entries entries;
        if (descriptor == nullptr)
            return entries;
        const auto& bytes = descriptor->bytes;
        // Fewer than 8 bytes left cannot hold a key and length, so the loop stops there. The
        // 11-byte example is read at 0, moves to 8 for the text and ends at 11.
        for (size_t at = 0; at + 8 <= bytes.size();)
        {
            VelimoraKey key = 0;
            uint32_t length = 0;
            std::memcpy (&key, bytes.data() + at, 4);
            std::memcpy (&length, bytes.data() + at + 4, 4);
            at += 8;
            // Comparing with the bytes that remain avoids an overflowing sum. A length that runs
            // past the end stops decoding but keeps the entries already read.
            if (length > bytes.size() - at)
                break;
            entries.emplace_back (key, std::string (bytes.data() + at, length));
            at += length;
        }
        return entries;
    }

    VelimoraReadDescriptor openRead (VelimoraDescriptor descriptor, const VelimoraKey*)
    {
        if (descriptor == nullptr)
            return nullptr;
        auto* reader = new VelimoraReadDescriptorRecord();
        // The reader owns a copy of the entries, so the descriptor may be disposed of while it is
        // open. The wanted keys are not used to filter: every entry is delivered.
        reader->entries = decode (descriptor);
        return reader;
    }

    int16_t closeRead (VelimoraReadDescriptor reader)
    {
        delete reader;
        return velimoraNoErr;
    }

    uint8_t getKey (VelimoraReadDescriptor reader, VelimoraKey* key, VelimoraKey* type, int32_t* flags)
    {
        // Returning 0 leaves the outputs and the position untouched, so further calls at the end
        // keep returning 0.
        if (reader == nullptr || reader->next >= reader->entries.size())
            return 0;
        if (key != nullptr)
            *key = reader->entries[reader->next].first;
        if (type != nullptr)
            *type = VELIMORA_TEXT_TYPE;
        if (flags != nullptr)
            *flags = 0;
        ++reader->next;
        return 1;
    }

    int16_t getText (VelimoraReadDescriptor reader, VelimoraHandle* text)
    {
        // Refuses until getKey has delivered an entry. Repeated calls give the same text, each in
        // a new handle that has to be disposed of.
        if (reader == nullptr || reader->next == 0 || text == nullptr)
            return velimoraParamErr;
        const auto& value = reader->entries[reader->next - 1].second;
        *text = newHandle ((int32_t) value.size());
        std::memcpy ((*text)->bytes.data(), value.data(), value.size());
        return velimoraNoErr;
    }

    VelimoraWriteDescriptor openWrite() { return new VelimoraWriteDescriptorRecord(); }

    int16_t closeWrite (VelimoraWriteDescriptor writer, VelimoraDescriptor* descriptor)
    {
        if (writer == nullptr)
            return velimoraParamErr;
        if (descriptor != nullptr)
            *descriptor = encode (writer->entries);
        // The writer is gone after this call even when no descriptor was asked for, in which case
        // its entries are dropped.
        delete writer;
        return velimoraNoErr;
    }

    int16_t putText (VelimoraWriteDescriptor writer, VelimoraKey key, VelimoraHandle text)
    {
        if (writer == nullptr || text == nullptr)
            return velimoraParamErr;
        writer->entries.emplace_back (key, std::string (text->bytes.begin(), text->bytes.end()));
        // Success takes over the text's handle, so the caller must not use or dispose of it again.
        // On a parameter error the handle stays with the caller.
        disposeHandle (text);
        return velimoraNoErr;
    }
}

namespace GimpHostProcs
{
    VelimoraHandleProcs* handleProcs()
    {
        // The table is static, so the plug-in may keep the pointer after this call.
        static VelimoraHandleProcs procs { newHandle, disposeHandle, handleSize, setHandleSize, lockHandle, unlockHandle };
        return &procs;
    }

    VelimoraReadDescriptorProcs* readProcs()
    {
        static VelimoraReadDescriptorProcs procs { openRead, closeRead, getKey, getText };
        return &procs;
    }

    VelimoraWriteDescriptorProcs* writeProcs()
    {
        static VelimoraWriteDescriptorProcs procs { openWrite, closeWrite, putText };
        return &procs;
    }

    VelimoraDescriptor descriptorWithSettings (const std::string& text)
    {
        return encode ({ { VELIMORA_SETTINGS_KEY, text } });
    }

    std::string settingsIn (VelimoraDescriptor descriptor)
    {
        // If the key occurs more than once, the first entry wins.
        for (const auto& [key, text] : decode (descriptor))
            if (key == VELIMORA_SETTINGS_KEY)
                return text;
        return {};
    }

    void dispose (VelimoraDescriptor descriptor) { disposeHandle (descriptor); }
}
