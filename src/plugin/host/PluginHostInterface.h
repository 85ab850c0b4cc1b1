#ifndef VELIMORA_PLUGIN_HOST_INTERFACE_H
#define VELIMORA_PLUGIN_HOST_INTERFACE_H

/* The filter plug-in's host interface: the record a host image editor hands to PluginMain with each
   selector, the host's procedures the plug-in calls back, and the entry point. Plain C, so a host in any
   language can fill it. Rectangles are 16-bit (top, left, bottom, right); sizes are 16-bit (v = rows,
   h = columns); fixed-point values are 16.16. Results are 16-bit codes: 0 success, negative failures. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    velimoraSelectorAbout = 0,
    velimoraSelectorParameters = 1,
    velimoraSelectorPrepare = 2,
    velimoraSelectorStart = 3,
    velimoraSelectorContinue = 4,
    velimoraSelectorFinish = 5
};

enum
{
    velimoraNoErr = 0,
    velimoraReadErr = -19,
    velimoraWritErr = -20,
    velimoraOpenErr = -23,
    velimoraParamErr = -50,
    velimoraMemFullErr = -108,
    velimoraUserCanceledErr = -128
};

/* Play modes of recorded settings (VelimoraDescriptorParameters.playInfo). */
enum
{
    velimoraPlayDialogDontDisplay = 0,
    velimoraPlayDialogDisplay = 1,
    velimoraPlayDialogSilent = 2
};

typedef struct VelimoraRect16 { int16_t top, left, bottom, right; } VelimoraRect16;
typedef struct VelimoraRect32 { int32_t top, left, bottom, right; } VelimoraRect32;
typedef struct VelimoraSize16 { int16_t v, h; } VelimoraSize16;
typedef int32_t VelimoraFixed;

/* A block of host memory the host may move while it is unlocked. */
typedef struct VelimoraHandleRecord* VelimoraHandle;

typedef struct VelimoraHandleProcs
{
    VelimoraHandle (*newHandle) (int32_t size);
    void (*disposeHandle) (VelimoraHandle handle);
    int32_t (*getSize) (VelimoraHandle handle);
    int16_t (*setSize) (VelimoraHandle handle, int32_t size);
    char* (*lockHandle) (VelimoraHandle handle, uint8_t moveHigh);
    void (*unlockHandle) (VelimoraHandle handle);
} VelimoraHandleProcs;

/* Recorded settings: a descriptor of keyed values the host keeps for replaying the filter. Keys and
   types are four-character codes; the plug-in reads and writes text ("aeSA") only. */
typedef uint32_t VelimoraKey;
/* A descriptor is a handle of the host's; the plug-in disposes of one it has read or replaced. */
typedef VelimoraHandle VelimoraDescriptor;
typedef struct VelimoraReadDescriptorRecord* VelimoraReadDescriptor;
typedef struct VelimoraWriteDescriptorRecord* VelimoraWriteDescriptor;

#define VELIMORA_FOUR_CC(a, b, c, d) \
    ((VelimoraKey) (((uint32_t) (a) << 24) | ((uint32_t) (b) << 16) | ((uint32_t) (c) << 8) | (uint32_t) (d)))
#define VELIMORA_SETTINGS_KEY VELIMORA_FOUR_CC ('a', 'e', 'S', 'A')
#define VELIMORA_TEXT_TYPE VELIMORA_FOUR_CC ('T', 'E', 'X', 'T')

typedef struct VelimoraReadDescriptorProcs
{
    /* keys: 0-terminated list of wanted keys (may be empty). */
    VelimoraReadDescriptor (*openReadDescriptor) (VelimoraDescriptor descriptor, const VelimoraKey* keys);
    int16_t (*closeReadDescriptor) (VelimoraReadDescriptor reader);
    /* The next key; 0 when there is none. */
    uint8_t (*getKey) (VelimoraReadDescriptor reader, VelimoraKey* key, VelimoraKey* type, int32_t* flags);
    /* The current key's text as a new handle the host owns. */
    int16_t (*getText) (VelimoraReadDescriptor reader, VelimoraHandle* text);
} VelimoraReadDescriptorProcs;

typedef struct VelimoraWriteDescriptorProcs
{
    VelimoraWriteDescriptor (*openWriteDescriptor) (void);
    /* Hands back the finished descriptor in *descriptor. */
    int16_t (*closeWriteDescriptor) (VelimoraWriteDescriptor writer, VelimoraDescriptor* descriptor);
    int16_t (*putText) (VelimoraWriteDescriptor writer, VelimoraKey key, VelimoraHandle text);
} VelimoraWriteDescriptorProcs;

typedef struct VelimoraDescriptorParameters
{
    int16_t descriptorParametersVersion;
    int16_t playInfo;
    int16_t recordInfo;
    VelimoraDescriptor descriptor;
    VelimoraWriteDescriptorProcs* writeDescriptorProcs;
    VelimoraReadDescriptorProcs* readDescriptorProcs;
} VelimoraDescriptorParameters;

typedef int16_t (*VelimoraAdvanceStateProc) (void);
typedef uint8_t (*VelimoraTestAbortProc) (void);
typedef void (*VelimoraProgressProc) (int32_t done, int32_t total);
typedef int16_t (*VelimoraDisplayPixelsProc) (const void* source, const VelimoraRect32* rect, int32_t x, int32_t y);

/* The host's basic suite: opaque to the plug-in, kept and handed back only. */
typedef struct VelimoraBasicSuite VelimoraBasicSuite;

typedef struct VelimoraAboutRecord
{
    void* platformData;
    VelimoraBasicSuite* sSPBasic;
} VelimoraAboutRecord;

typedef struct VelimoraFilterRecord
{
    VelimoraSize16 imageSize;
    int16_t planes;
    VelimoraRect16 filterRect;

    VelimoraRect16 inRect;
    int16_t inLoPlane, inHiPlane;
    VelimoraRect16 outRect;
    int16_t outLoPlane, outHiPlane;

    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;

    uint8_t haveMask;
    VelimoraRect16 maskRect;
    void* maskData;
    int32_t maskRowBytes;

    int16_t imageMode;

    VelimoraAdvanceStateProc advanceState;
    VelimoraTestAbortProc abortProc;
    VelimoraProgressProc progressProc;
    VelimoraDisplayPixelsProc displayPixels;

    int16_t inputPadding, outputPadding, maskPadding;
    VelimoraFixed inputRate, maskRate;

    VelimoraDescriptorParameters* descriptorParameters;
    VelimoraHandleProcs* handleProcs;
    VelimoraBasicSuite* sSPBasic;

    void* iCCprofileData;
    int32_t iCCprofileSize;

    /* Not 0 when the host shows no windows of a plug-in (a batch or headless host): the wait runs
       without its window and alerts are written to standard error. */
    uint8_t hostShowsNoWindows;
} VelimoraFilterRecord;

/* The plug-in's entry point. data: a slot the host keeps between calls (0 at first); result: the
   call's result code. */
typedef void (*VelimoraPluginMainProc) (int16_t selector, void* record, intptr_t* data, int16_t* result);

#ifdef __cplusplus
}
#endif

#endif
