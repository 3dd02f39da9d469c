#include "base/CKivSpline.h"

#include <gtest/gtest.h>
