#include "window/app_state.h"
