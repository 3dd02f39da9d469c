#pragma once

// Marks the classes and functions tavBase exports; everything else stays inside the library.
#define KIV_BASE_API __attribute__((visibility("default")))
