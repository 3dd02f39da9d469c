#pragma once

// Marks the classes and functions tavKivCore exports; everything else stays inside the library.
#define KIV_CORE_API __attribute__((visibility("default")))
