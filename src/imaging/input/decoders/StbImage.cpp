// The one place where stb_image's implementation is compiled; include <stb_image.h> anywhere else.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
