// SPDX-License-Identifier: MIT
#pragma once

#include "support/TestApplication.h"
#include "windows/ModelFixture.h"

namespace lorvo::testing {

using test::testApplication;

} // namespace lorvo::testing
