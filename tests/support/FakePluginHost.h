/*
 * Plays the host's side of the filter interface in the same process: the plug-in reads and changes
 * a shared record and calls back through plain function pointers. Those callbacks receive no host
 * pointer, so they find their host through a static one that prepare() and call() set; one host is
 * active at a time. A test constructs the host, checks loaded(), sets the public fields, calls
 * prepare(), then runs runFilter() or single selectors. Results are read from the record, the
 * buffers, the counters and recordedSettings().
 */
#pragma once

// A host image editor for the filter plug-in: it loads the plug-in library, fills the host record with
// an image of its own, serves the advance-state, handle and descriptor procedures, and calls PluginMain
// selector by selector. Header only and without the framework, so the test host program uses it too.

#include "plugin/host/PluginHostInterface.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

// The memory behind a handle. Resizing bytes can move them, so a pointer obtained by locking is
// good only until the next resize or disposal.
struct VelimoraHandleRecord
{
    std::vector<char> bytes;
    int locks = 0;
};

// A cursor over decoded entries. next is the entry to hand out next, so the one whose key was just
// read is at next - 1.
struct VelimoraReadDescriptorRecord
{
    std::vector<std::pair<VelimoraKey, std::string>> entries;
    size_t next = 0;
};

struct VelimoraWriteDescriptorRecord
{
    std::vector<std::pair<VelimoraKey, std::string>> entries;
};

class FakePluginHost
{
public:
    // The image the host hands over: 8-bit RGB(A), samples a fixed pattern of (x, y, plane).
    int width = 16, height = 8;
    int planes = 4;                  // planes of the document
    // Separate from planes, so a document can announce more than the host delivers: with planes 4
    // and 3 here, a request for planes 0 to 3 is refused and one for 0 to 2 succeeds.
    int deliverablePlanes = 4;       // the most planes the host delivers; more fail with planeRefusal
    int16_t planeRefusal = -1;       // the host's code when it refuses the planes asked for
    int16_t fetchFailure = 0;        // not 0: every fetch fails with this code
    // Unused bytes at the end of each row; 16 pixels of 4 planes with 2 bytes of padding give 66
    // bytes a row.
    int rowPadding = 2;
    bool hasAdvanceState = true;
    bool showsNoWindows = true;
    // Above 0, it is taken off the unpadded row: 16 x 4 planes short by 1 is reported as 63. The
    // buffer itself keeps its full size.
    int outRowBytesShortBy = 0;      // the output buffer narrower than a row by this many bytes
    bool noOutputBuffer = false;

    // Recorded settings: the "aeSA" text of the host's descriptor (none when absent) and the play mode.
    bool offersDescriptors = true;
    // Takes effect only together with offersDescriptors, when prepare() builds the descriptor.
    bool hasSettings = false;
    std::string settings;
    int16_t playInfo = velimoraPlayDialogSilent;

    VelimoraFilterRecord record {};
    // Passed by address with every selector, so a value the plug-in stores here lasts from one
    // call to the next. prepare() leaves it as it is.
    intptr_t data = 0;
    int advanceCalls = 0;
    double lastFetchTime = 0.0;    // when the host last delivered its image (CLOCK_REALTIME seconds)
    double lastOutputTime = 0.0;   // when the plug-in last handed the output back
    // The record points into these vectors, so they must not be resized while the plug-in is using
    // them.
    std::vector<uint8_t> input, output;
    // The plane count the buffers were built for, 0 before the first delivery. Size and padding
    // are not compared, so set those before the first fetch.
    int deliveredPlanes = 0;
    // Handles created and not yet disposed, those holding descriptors included. The host owns
    // them.
    std::vector<VelimoraHandleRecord*> liveHandles;

    explicit FakePluginHost (const std::string& libraryPath)
    {
        // RTLD_NOW resolves the library's symbols at once, so a missing one fails here and not in
        // the middle of a selector. On failure pluginMain stays null, and call() must not be used.
        library = ::dlopen (libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr)
            pluginMain = reinterpret_cast<VelimoraPluginMainProc> (::dlsym (library, "PluginMain"));
    }

    ~FakePluginHost()
    {
        for (auto* handle : liveHandles)
            delete handle;
        // Another host may have become current since; its pointer has to stay.
        if (current() == this)
            current() = nullptr;
        // The library stays loaded: its framework does not expect to be unloaded.
    }

    // A copy would hold a record pointing into the first host's buffers, and both would delete the
    // same handles.
    FakePluginHost (const FakePluginHost&) = delete;
    FakePluginHost& operator= (const FakePluginHost&) = delete;

    bool loaded() const { return pluginMain != nullptr; }
    // dlerror() gives out a message once, so a second call without a new failure returns an empty
    // string.
    std::string loadError() const { const char* e = ::dlerror(); return e != nullptr ? e : ""; }
    void* symbol (const char* name) const { return library != nullptr ? ::dlsym (library, name) : nullptr; }

    /** Fills the record for the document (call after changing the settings above). */
    void prepare()
    {
        // Must come before the descriptor is built, because newDescriptor() allocates its handle
        // through the current host.
        current() = this;
        // Drops whatever an earlier run left in the record, its buffer pointers and rectangles
        // included.
        record = {};
        record.imageSize = { (int16_t) height, (int16_t) width };
        record.planes = (int16_t) planes;
        record.filterRect = { 0, 0, (int16_t) height, (int16_t) width };
        record.imageMode = 3;
        record.advanceState = hasAdvanceState ? &advanceState : nullptr;
        record.handleProcs = &handleProcs();
        record.hostShowsNoWindows = showsNoWindows ? 1 : 0;
        if (offersDescriptors)
        {
            descriptorParameters = {};
            descriptorParameters.playInfo = playInfo;
            descriptorParameters.readDescriptorProcs = &readProcs();
            descriptorParameters.writeDescriptorProcs = &writeProcs();
            // An unrelated entry goes first, so the plug-in has to walk the keys to reach its
            // settings.
            if (hasSettings)
                descriptorParameters.descriptor = newDescriptor ({ { VELIMORA_FOUR_CC ('n', 'a', 'm', 'e'), "other" },
                                                                   { VELIMORA_SETTINGS_KEY, settings } });
            record.descriptorParameters = &descriptorParameters;
        }
    }

    int16_t call (int16_t selector)
    {
        // Set again for each call, since another host may have been prepared or called in between.
        current() = this;
        // A start value that shows up in the results when the plug-in does not write one.
        int16_t result = 12345;
        // This selector gets an about record in place of the filter record, so it works without
        // prepare().
        if (selector == velimoraSelectorAbout)
        {
            VelimoraAboutRecord about {};
            pluginMain (selector, &about, &data, &result);
        }
        else
            pluginMain (selector, &record, &data, &result);
        return result;
    }

    /** Start, then continue when start succeeded, then finish: the three results. */
    std::vector<int16_t> runFilter()
    {
        std::vector<int16_t> results;
        // The prepare selector's result comes first in the list and does not decide what follows.
        results.push_back (call (velimoraSelectorPrepare));
        results.push_back (call (velimoraSelectorStart));
        // An empty inRect after start means no input was requested, so continue is left out even
        // though start succeeded.
        if (results.back() == velimoraNoErr && ! rectIsEmpty (record.inRect))
            results.push_back (call (velimoraSelectorContinue));
        // Finish is called whatever came before. The list holds four results with continue and
        // three without.
        results.push_back (call (velimoraSelectorFinish));
        return results;
    }

    /** The "aeSA" text of the host's descriptor after the run, or "(none)". */
    std::string recordedSettings() const
    {
        // Reads the descriptor now in the parameters: the one prepare() made, unless the plug-in
        // has put another in its place.
        if (descriptorParameters.descriptor == nullptr)
            return "(none)";
        for (const auto& [key, text] : decode (descriptorParameters.descriptor))
            if (key == VELIMORA_SETTINGS_KEY)
                return text;
        return "(none)";
    }

    // A rectangle with its edges reversed counts as empty too.
    static bool rectIsEmpty (const VelimoraRect16& r) { return r.bottom <= r.top || r.right <= r.left; }

    // The sum wraps at 256: x 15, y 7, plane 3 gives 105 + 91 + 153 = 349, stored as 93.
    uint8_t sample (int x, int y, int plane) const { return (uint8_t) (x * 7 + y * 13 + plane * 51); }

    int rowBytesFor (int planeCount) const { return width * planeCount + rowPadding; }

    VelimoraDescriptorParameters descriptorParameters {};

private:
    void* library = nullptr;
    VelimoraPluginMainProc pluginMain = nullptr;

    // A static inside a function needs no definition in a source file, which keeps the header
    // self-contained.
    static FakePluginHost*& current()
    {
        static FakePluginHost* host = nullptr;
        return host;
    }

public:
    /** Fills the input (and output) buffers for planeCount planes and points the record at them. */
    void deliver (int planeCount)
    {
        const int rowBytes = rowBytesFor (planeCount);
        // With an unchanged plane count the buffers stay, and so does what the plug-in has written
        // to output.
        if (deliveredPlanes != planeCount)
        {
            input.assign ((size_t) rowBytes * (size_t) height, 0);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    for (int p = 0; p < planeCount; ++p)
                        input[(size_t) y * (size_t) rowBytes + (size_t) (x * planeCount + p)] = sample (x, y, p);
            // A fill other than 0 lets a test tell bytes the plug-in never wrote, padding among
            // them.
            output.assign (input.size(), 0xee);
            deliveredPlanes = planeCount;
        }
        // The pointers are set on every delivery, because assign() may have moved the buffers and
        // the plug-in may have cleared outData.
        record.inData = input.data();
        record.inRowBytes = rowBytes;
        record.outData = noOutputBuffer ? nullptr : output.data();
        record.outRowBytes = outRowBytesShortBy > 0 ? width * planeCount - outRowBytesShortBy : rowBytes;
    }

private:

    static double clockSeconds()
    {
        timespec t {};
        ::clock_gettime (CLOCK_REALTIME, &t);
        return (double) t.tv_sec + (double) t.tv_nsec * 1e-9;
    }

    // Takes its request from the record's rectangles and plane range and answers by changing the
    // same record.
    static int16_t advanceState()
    {
        auto& host = *current();
        ++host.advanceCalls;
        auto& r = host.record;
        // A null outData with a non-empty outRect counts as the output handed back. This has to be
        // tested before deliver(), which sets outData again.
        if (r.outData == nullptr && ! rectIsEmpty (r.outRect))
            host.lastOutputTime = clockSeconds();
        // No input wanted: this succeeds even when fetchFailure is set.
        if (rectIsEmpty (r.inRect))
            return velimoraNoErr;
        if (host.fetchFailure != 0)
            return host.fetchFailure;
        // Both ends are included, so planes 0 to 3 are 4; a high plane below the low one gives
        // less than 1 and is refused.
        const int planeCount = r.inHiPlane - r.inLoPlane + 1;
        if (planeCount > host.deliverablePlanes || planeCount < 1)
            return host.planeRefusal;
        host.deliver (planeCount);
        host.lastFetchTime = clockSeconds();
        return velimoraNoErr;
    }

    // Handles.
    static VelimoraHandleProcs& handleProcs()
    {
        // One table serves all hosts. The lambdas capture nothing, which lets them convert to
        // function pointers, and their order must match the fields of the struct.
        static VelimoraHandleProcs procs {
            [] (int32_t size) -> VelimoraHandle {
                if (size < 0)
                    return nullptr;
                auto* handle = new VelimoraHandleRecord();
                handle->bytes.resize ((size_t) size);
                // Registered so that disposal can recognise the handle and the destructor can free
                // it.
                current()->liveHandles.push_back (handle);
                return handle;
            },
            [] (VelimoraHandle handle) {
                // Only a handle found in the list is deleted; null or one already removed is
                // ignored.
                auto& live = current()->liveHandles;
                for (auto it = live.begin(); it != live.end(); ++it)
                    if (*it == handle)
                    {
                        live.erase (it);
                        delete handle;
                        // The iterator is invalid after erase(), so the loop must end here.
                        return;
                    }
            },
            [] (VelimoraHandle handle) -> int32_t { return handle != nullptr ? (int32_t) handle->bytes.size() : 0; },
            [] (VelimoraHandle handle, int32_t size) -> int16_t {
                if (handle == nullptr || size < 0)
                    return velimoraParamErr;
                handle->bytes.resize ((size_t) size);
                return velimoraNoErr;
            },
            [] (VelimoraHandle handle, uint8_t) -> char* {
                if (handle == nullptr)
                    return nullptr;
                ++handle->locks;
                return handle->bytes.data();
            },
            [] (VelimoraHandle handle) {
                if (handle != nullptr && handle->locks > 0)
                    --handle->locks;
            }
        };
        return procs;
    }

    // Descriptors: a handle holding (key, length, bytes) entries.
    static VelimoraDescriptor newDescriptor (const std::vector<std::pair<VelimoraKey, std::string>>& entries)
    {
        // Each entry is a 4-byte key, a 4-byte length and the text, without padding: "name" with
        // "other" takes 13 bytes. Key and length are in the machine's byte order, as decode()
        // expects.
        std::string bytes;
        for (const auto& [key, text] : entries)
        {
            const uint32_t length = (uint32_t) text.size();
            bytes.append (reinterpret_cast<const char*> (&key), 4);
            bytes.append (reinterpret_cast<const char*> (&length), 4);
            bytes += text;
        }
        auto handle = handleProcs().newHandle ((int32_t) bytes.size());
        std::memcpy (handle->bytes.data(), bytes.data(), bytes.size());
        return handle;
    }

    static std::vector<std::pair<VelimoraKey, std::string>> decode (VelimoraDescriptor descriptor)
    {
        std::vector<std::pair<VelimoraKey, std::string>> entries;
        const auto& bytes = descriptor->bytes;
        // Needs a whole 8-byte header to go on, so an empty descriptor gives no entries.
        for (size_t at = 0; at + 8 <= bytes.size();)
        {
            VelimoraKey key = 0;
            uint32_t length = 0;
            // Copied instead of read through a cast, as entries can start at unaligned offsets;
            // after a 13-byte entry the next key is at 13.
            std::memcpy (&key, bytes.data() + at, 4);
            std::memcpy (&length, bytes.data() + at + 4, 4);
            at += 8;
            // A length running past the end stops the decoding, and the entries read so far are
            // kept.
            if (at + length > bytes.size())
                break;
            entries.emplace_back (key, std::string (bytes.data() + at, length));
            at += length;
        }
        return entries;
    }

    static VelimoraReadDescriptorProcs& readProcs()
    {
        static VelimoraReadDescriptorProcs procs {
            [] (VelimoraDescriptor descriptor, const VelimoraKey*) -> VelimoraReadDescriptor {
                if (descriptor == nullptr)
                    return nullptr;
                auto* reader = new VelimoraReadDescriptorRecord();
                // The reader keeps its own copy, so later changes to the descriptor do not reach
                // it.
                reader->entries = decode (descriptor);
                return reader;
            },
            [] (VelimoraReadDescriptor reader) -> int16_t {
                delete reader;
                return velimoraNoErr;
            },
            [] (VelimoraReadDescriptor reader, VelimoraKey* key, VelimoraKey* type, int32_t* flags) -> uint8_t {
                // Returning 0 ends the walk and leaves the three outputs untouched.
                if (reader == nullptr || reader->next >= reader->entries.size())
                    return 0;
                *key = reader->entries[reader->next].first;
                *type = VELIMORA_TEXT_TYPE;
                *flags = 0;
                ++reader->next;
                return 1;
            },
            [] (VelimoraReadDescriptor reader, VelimoraHandle* text) -> int16_t {
                // With no key read yet there is no current entry to take text from.
                if (reader == nullptr || reader->next == 0)
                    return velimoraParamErr;
                const auto& value = reader->entries[reader->next - 1].second;
                *text = handleProcs().newHandle ((int32_t) value.size());
                std::memcpy ((*text)->bytes.data(), value.data(), value.size());
                return velimoraNoErr;
            }
        };
        return procs;
    }

    static VelimoraWriteDescriptorProcs& writeProcs()
    {
        static VelimoraWriteDescriptorProcs procs {
            [] () -> VelimoraWriteDescriptor { return new VelimoraWriteDescriptorRecord(); },
            [] (VelimoraWriteDescriptor writer, VelimoraDescriptor* descriptor) -> int16_t {
                *descriptor = newDescriptor (writer->entries);
                // Closing ends the writer's life; the entries live on in the new descriptor's
                // handle.
                delete writer;
                return velimoraNoErr;
            },
            [] (VelimoraWriteDescriptor writer, VelimoraKey key, VelimoraHandle text) -> int16_t {
                writer->entries.emplace_back (key, std::string (text->bytes.begin(), text->bytes.end()));
                // The host takes over the text handle, so the plug-in must not use it afterwards.
                // The bytes are copied first, since disposal frees them.
                handleProcs().disposeHandle (text);
                return velimoraNoErr;
            }
        };
        return procs;
    }
};
