// SPDX-License-Identifier: MIT
#pragma once

#include "support/ModelFixture.h"
#include "support/TestApplication.h"

namespace lorvo::testing {

using test::testApplication;

} // namespace lorvo::testing
