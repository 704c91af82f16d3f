#pragma once
#include "com/core/BaseConfig.h"
#include "platform/app/Trace.h"
