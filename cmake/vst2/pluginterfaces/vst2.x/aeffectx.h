#pragma once
#include "nq_fst_shim.h"
