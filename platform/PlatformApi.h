#pragma once

// The platform layer is compiled into tavBase; every library and program reaches it there.
#define KIV_PLATFORM_API __attribute__((visibility("default")))
