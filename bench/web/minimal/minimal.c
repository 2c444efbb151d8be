/* The smallest page the same toolchain makes, for comparison with the
   game's: SDL2's video, built from the same Debian source, draws one
   600 x 400 frame; the page notes when it is on the canvas. */
#include <SDL.h>
#include <emscripten.h>

int main(void) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("Minimal", SDL_WINDOWPOS_UNDEFINED,
                                          SDL_WINDOWPOS_UNDEFINED, 600, 400, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!window || !renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 0, 128, 128, 255);
    SDL_RenderClear(renderer);
    SDL_Rect square = {250, 150, 100, 100};
    SDL_SetRenderDrawColor(renderer, 255, 255, 0, 255);
    SDL_RenderFillRect(renderer, &square);
    SDL_RenderPresent(renderer);
    EM_ASM(window.firstFrameAt = performance.now(););
    return 0;
}
