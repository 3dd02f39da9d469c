#pragma once

// Marks the classes and functions tavObj exports; everything else stays inside the library.
#define KIV_OBJ_API __attribute__((visibility("default")))
