// Draws a frame's draw list with SDL_Renderer: cached picture textures, SDL2_ttf text, fills,
// nine-slice borders and rotation.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/draw_list.h"

namespace app {

class WindowRenderer {
public:
    explicit WindowRenderer(SDL_Renderer* renderer);
    ~WindowRenderer();
    WindowRenderer(const WindowRenderer&) = delete;
    WindowRenderer& operator=(const WindowRenderer&) = delete;

    // Clears the output and draws the items, the canvas fitted to the output and centred.
    void draw(std::span<const platform::DrawItem> items) { draw(items, nullptr); }
    // With `damage` (canvas units): only that area of the last picture is drawn again, from the
    // items that meet it; the rest stays as it was. The picture is kept in a texture of the
    // output's size and copied to the output, so the output's own contents never matter.
    void draw(std::span<const platform::DrawItem> items, const platform::Rect* damage);

    // Window pixels to canvas units (for the pointer).
    platform::Vec2 toCanvas(float x, float y) const;

private:
    struct PictureTexture {
        SDL_Texture* texture = nullptr;
        const void* pixels = nullptr;  // the picture's buffer when uploaded: a new buffer re-uploads
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };

    void layout();
    SDL_Texture* pictureTexture(const platform::Picture* picture);
    void drawImage(const platform::DrawItem& item);
    void drawRadial(const platform::DrawItem& item, SDL_Texture* texture, const platform::Rect& r, SDL_Color tint);
    void drawText(const platform::DrawItem& item);
    const TextTexture* textTexture(const std::string& text, int pixelSize, bool bold, SDL_Color color,
                                   SDL_Color outline, int outlinePx, int wrapPx, platform::TextAlign align);
    TTF_Font* font(bool bold, int pixelSize, int outlinePx);
    void evict();

    bool keepPicture();  // the texture that holds the picture, of the output's size

    SDL_Renderer* renderer_;
    SDL_Texture* white_ = nullptr;
    SDL_Texture* kept_ = nullptr;  // the last picture drawn (null: the output is drawn directly)
    int keptW_ = 0, keptH_ = 0;
    bool keptValid_ = false;
    bool targetsTried_ = false, targets_ = false;
    float scale_ = 1, ox_ = 0, oy_ = 0;
    int outW_ = 0, outH_ = 0;
    uint64_t frame_ = 0;
    bool ttfReady_ = false;
    std::unordered_map<const platform::Picture*, PictureTexture> pictures_;
    std::unordered_map<std::string, TextTexture> texts_;
    std::map<std::tuple<bool, int, int>, TTF_Font*> fonts_;
};

}  // namespace app
