#pragma once

// Whether the current context offers the extension of that name. The caller has the context current.
bool hasGlExtension (const char* name);
