#pragma once
// Every action of the engine in one include, for game code that builds timelines.

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/control/ActionComposite.h"
#include "engine/actions/control/ActionEase.h"
#include "engine/actions/control/ActionInstant.h"
#include "engine/actions/control/Follow.h"
#include "engine/actions/control/Speed.h"
#include "engine/actions/timed/ActionColor.h"
#include "engine/actions/timed/ActionInterval.h"
#include "engine/actions/timed/ActionMove.h"
#include "engine/actions/timed/ActionSpline.h"
#include "engine/actions/timed/ActionTransform.h"
#include "engine/actions/timed/Tween.h"
