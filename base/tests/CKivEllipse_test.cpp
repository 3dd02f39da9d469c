#include "base/CKivEllipse.h"

#include <gtest/gtest.h>
