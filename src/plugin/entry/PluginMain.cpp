/*
 * Receives the host's calls and keeps the state they share. PluginMain publishes the host record
 * and result slot, locks the PluginGlobals kept in the host's data slot, runs the step for the
 * selector and unlocks again. The session and settings text survive between calls through that
 * handle, while the globals pointer is valid only during a call and is null afterwards.
 */
#include "plugin/entry/PluginGlobals.h"
#include "plugin/entry/PluginExports.h"

#include <new>

VelimoraFilterRecord* gFilterRecord = nullptr;
int16_t* gResult = nullptr;
VelimoraBasicSuite* sSPBasic = nullptr;
PluginGlobals* globals = nullptr;
const char* const gEffectName = "Velimora Studio";
char* gMemoryStream = nullptr;
int32_t gMemoryStreamSize = 0;

void InitGlobals (PluginGlobals& g)
{
    g = PluginGlobals {};
    g.session = nullptr;
    g.settingsText = nullptr;
    g.settingsLength = 0;
}

namespace
{
    // The globals in the host's data slot: a new handle on the first call, else the kept one, locked.
    PluginGlobals* obtainGlobals (intptr_t* data, VelimoraHandleProcs* procs)
    {
        if (data == nullptr || procs == nullptr || procs->newHandle == nullptr || procs->lockHandle == nullptr)
            return nullptr;
        auto handle = reinterpret_cast<VelimoraHandle> (*data);
        const bool fresh = handle == nullptr;
        if (fresh)
        {
            handle = procs->newHandle ((int32_t) sizeof (PluginGlobals));
            if (handle == nullptr)
                return nullptr;
        }
        auto* memory = reinterpret_cast<PluginGlobals*> (procs->lockHandle (handle, 1));
        if (memory == nullptr)
        {
            // A new handle is not yet in the data slot, so nobody else could free it. A kept one
            // stays where it is for a later call.
            if (fresh && procs->disposeHandle != nullptr)
                procs->disposeHandle (handle);
            return nullptr;
        }
        if (fresh)
        {
            // The host hands out raw memory, so the object is constructed in place first. The slot
            // is filled last, which means a handle found there has already been initialised.
            InitGlobals (*new (memory) PluginGlobals);
            *data = reinterpret_cast<intptr_t> (handle);
        }
        return memory;
    }

    void releaseGlobals (intptr_t* data, VelimoraHandleProcs* procs)
    {
        // Only unlocks: the handle must live on, because the next selector finds its session
        // there.
        if (data != nullptr && *data != 0 && procs != nullptr && procs->unlockHandle != nullptr)
            procs->unlockHandle (reinterpret_cast<VelimoraHandle> (*data));
    }
}

void DoPrepare()
{
    if (gResult != nullptr)
        *gResult = velimoraNoErr;
}

void DoAbout() {}

extern "C" VELIMORA_PLUGIN_EXPORT void PluginMain (int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    if (selector == velimoraSelectorAbout)
    {
        // The about call passes a different record type, so it is dealt with before the cast to
        // the filter record, and the result slot is left alone.
        if (record != nullptr)
            sSPBasic = static_cast<VelimoraAboutRecord*> (record)->sSPBasic;
        DoAbout();
        return;
    }
    if (record == nullptr || result == nullptr)
        return;

    gResult = result;
    gFilterRecord = static_cast<VelimoraFilterRecord*> (record);
    sSPBasic = gFilterRecord->sSPBasic;
    globals = obtainGlobals (data, gFilterRecord->handleProcs);
    if (globals == nullptr)
    {
        *result = velimoraMemFullErr;
        return;
    }
    *result = velimoraNoErr;
    // The pointers are renewed on each call, as those kept in the handle belong to the previous
    // one.
    globals->result = result;
    globals->filterRecord = gFilterRecord;

    switch (selector)
    {
        case velimoraSelectorParameters: break;
        case velimoraSelectorPrepare: DoPrepare(); break;
        case velimoraSelectorStart: DoStart(); break;
        case velimoraSelectorContinue: DoContinue(); break;
        case velimoraSelectorFinish: DoFinish(); break;
        // An unknown selector leaves velimoraNoErr in place.
        default: break;
    }
    releaseGlobals (data, gFilterRecord->handleProcs);
    globals = nullptr;
}
