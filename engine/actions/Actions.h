#pragma once
// Every action of the engine in one include, for game code that builds timelines.

#include "engine/actions/Action.h"
#include "engine/actions/ActionColor.h"
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionMove.h"
#include "engine/actions/ActionSpline.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/Follow.h"
#include "engine/actions/Speed.h"
#include "engine/actions/Tween.h"
