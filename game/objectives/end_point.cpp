#include "game/objectives/end_point.h"

bool end_point::success_ = false;

ENG_COMPONENT(end_point) { t.staticField("success_", &end_point::success_); }
