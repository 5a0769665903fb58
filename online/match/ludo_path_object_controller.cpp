// LudoPathObjectController: a square hides its marker picture when its scene starts.
#include "online/match/ludo_path_object_controller.h"

#include "platform/widgets.h"

// Makes a scene object usable as a board square, recording its node in awake so that layouts and
// pawn moves can read its position, and hiding its marker picture in start.
void LudoPathObjectController::describe(platform::ClassBuilder<LudoPathObjectController>& b) {
    b.field<std::vector<online::PawnState*>>("pawns", &LudoPathObjectController::pawns);
    b.field<bool>("isProtectedPlace", &LudoPathObjectController::isProtectedPlace);
}

void LudoPathObjectController::awake() { node = &gameObject(); }

void LudoPathObjectController::start() {
    if (auto* img = gameObject().get<platform::Image>()) img->setEnabled(false);
}

LUDO_REGISTER_SCRIPT(LudoPathObjectController)
