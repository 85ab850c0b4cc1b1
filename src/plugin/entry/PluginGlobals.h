#pragma once

#include "plugin/host/PluginHostInterface.h"

#include "bridge/session/Session.h"

#include <cstdint>

/** What the host keeps for the plug-in between calls, in a handle of its own (the data slot). */
struct PluginGlobals
{
    int16_t* result;
    VelimoraFilterRecord* filterRecord;
    char* settingsText;          // this run's recorded settings (owned), or null
    int32_t settingsLength;      // without the NUL
    bool done;                   // the result was copied into the host's buffer
    VelimoraPluginBridge::Session* session;   // owned; null outside a job
};

void InitGlobals (PluginGlobals& globals);

// The state of the current call.
extern VelimoraFilterRecord* gFilterRecord;
extern int16_t* gResult;
extern VelimoraBasicSuite* sSPBasic;
extern PluginGlobals* globals;
extern const char* const gEffectName;
extern char* gMemoryStream;        // the accepted result's settings block, NUL included
extern int32_t gMemoryStreamSize;

// The steps of a run.
void DoStart();
void DoContinue();
void DoFinish();
void DoPrepare();
void DoAbout();

/** Reads "aeSA" of the host's recorded settings into the globals; true when there is text to replay
    (the play mode is not "show the dialog"). */
bool ReadActionData();
/** Records the accepted result's settings under "aeSA"; the host's result of closing the descriptor. */
int16_t WriteForAction();

/** The current key's text as a new NUL-terminated string (delete[] by the caller), or null. */
char* get_cstring (VelimoraReadDescriptor reader);
/** Puts text (without its NUL) under key; the host's result. */
int16_t put_cstring (VelimoraWriteDescriptor writer, VelimoraKey key, const char* text);

/** Sets inRect, outRect and maskRect of the host record to zeros: nothing more is requested. */
void ClearRectangles();
