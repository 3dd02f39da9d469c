#include "base/CKivOval.h"

#include <gtest/gtest.h>
