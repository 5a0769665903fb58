// The back-key scripts of the offline screens: each acts once in the frame the back key is released.
#pragma once

#include "platform/script.h"

namespace offline {
// Shows or hides its panel `sc` on each release of the back key.
class BackKeyPanel : public platform::Script {
public:
    platform::SceneObject* sc = nullptr;
    void update() override;

protected:
    explicit BackKeyPanel(bool show) : show_(show) {}

private:
    bool show_;
};
}  // namespace offline

class LocalBack final : public offline::BackKeyPanel {
    LUDO_SCRIPT(LocalBack)
public:
    LocalBack() : BackKeyPanel(true) {}
    static void describe(platform::ClassBuilder<LocalBack>& b) {
        b.field("sc", static_cast<platform::SceneObject * LocalBack::*>(&LocalBack::sc));
    }
};

class GameBack final : public offline::BackKeyPanel {
    LUDO_SCRIPT(GameBack)
public:
    GameBack() : BackKeyPanel(true) {}
    static void describe(platform::ClassBuilder<GameBack>& b) {
        b.field("sc", static_cast<platform::SceneObject * GameBack::*>(&GameBack::sc));
    }
};

class Finalgo final : public offline::BackKeyPanel {
    LUDO_SCRIPT(Finalgo)
public:
    Finalgo() : BackKeyPanel(false) {}
    static void describe(platform::ClassBuilder<Finalgo>& b) {
        b.field("sc", static_cast<platform::SceneObject * Finalgo::*>(&Finalgo::sc));
    }
};

// Opens the main menu on a release of the back key.
class Goingback final : public platform::Script {
    LUDO_SCRIPT(Goingback)
public:
    static void describe(platform::ClassBuilder<Goingback>&) {}
    void update() override;
};
