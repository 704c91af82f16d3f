#pragma once
#include "Main.h"
