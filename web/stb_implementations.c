/* The web build's one copy of the stb implementations the engine uses
   (images, PNG writing, TrueType); the desktop links Debian's libstb. */
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "stb_image_write.h"
#define STB_TRUETYPE_IMPLEMENTATION
#include "stb_truetype.h"
