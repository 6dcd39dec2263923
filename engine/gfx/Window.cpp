#include "engine/gfx/Window.h"

#include "engine/io/Log.h"

#include <chrono>

namespace verbora::gfx {

std::unique_ptr<Window> Window::open(const WindowConfig& config, PictureLibrary& pictures,
                                     std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  // Touches and the mouse arrive separately; no synthesised doubles.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The 2D renderer never depth-tests; without these SDL asks for a 16-bit
  // depth buffer the size of the drawable, which a software driver allocates.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  std::unique_ptr<Window> window(new Window());
  window->m_window = SDL_CreateWindow(
      config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
      config.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN);
  if (!window->m_window) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  Uint32 flags = SDL_RENDERER_ACCELERATED | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  window->m_renderer = SDL_CreateRenderer(window->m_window, -1, flags);
  if (!window->m_renderer)
    window->m_renderer = SDL_CreateRenderer(window->m_window, -1, SDL_RENDERER_SOFTWARE);
  if (!window->m_renderer) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(window->m_renderer, &info);
  window->m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  io::logInfo("gfx", "window open",
              {{"renderer", info.name ? info.name : "?"}, {"vsync", window->m_vsync}});
  window->m_scene = std::make_unique<SceneRenderer>(window->m_renderer, pictures);
  SDL_StartTextInput();
  return window;
}

Window::~Window() {
  m_scene.reset();
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
  if (m_window || m_renderer) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::pixelSize(int& width, int& height) const {
  if (SDL_GetRendererOutputSize(m_renderer, &width, &height) != 0)
    SDL_GetWindowSize(m_window, &width, &height);
}

void Window::updateGeometry(engine::Engine& engine, SdlInput& input) {
  int pw = 0, ph = 0, ww = 0, wh = 0;
  pixelSize(pw, ph);
  SDL_GetWindowSize(m_window, &ww, &wh);
  input.setGeometry(Viewport::fit(engine.canvasSize(), pw, ph), ww, wh, pw, ph);
}

void Window::handleEvent(const SDL_Event& event, engine::Engine& engine) {
  SdlInput input(engine.pointer(), &engine.application());
  updateGeometry(engine, input);
  if (event.type == SDL_QUIT) {
    m_quit = true;
    return;
  }
  if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
      event.type == SDL_RENDER_DEVICE_RESET) {
    m_scene->invalidate();
  }
  input.handle(event);
}

LoopStats Window::run(engine::Engine& engine, const LoopOptions& options) {
  LoopStats stats;
  SdlInput input(engine.pointer(), &engine.application());
  m_quit = false;
  m_pacer.setFrameRate(engine.clock().targetFrameRate());
  m_pacer.waitForNextFrame();
  auto started = std::chrono::steady_clock::now();
  double delta = 1.0 / 60.0;
  // A new scene replaces nearly every visual. Its predecessor's textures
  // would stay until they went idle, resident next to the new scene's; they
  // are dropped as soon as the new scene is built, and it is first drawn
  // once its components have started.
  engine::Subscription sceneLoaded =
      engine.scenes().onSceneLoaded().subscribe([this](int) { m_scene->sceneReplaced(); });
  while (!m_quit) {
    updateGeometry(engine, input);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        m_quit = true;
      } else if (event.type == SDL_WINDOWEVENT) {
        // Expose, resize, focus: the old picture may be gone.
        m_scene->invalidate();
        updateGeometry(engine, input);
        input.handle(event);  // pause, resume and focus
      } else if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        // Render targets lost their pixels: the cached layer is drawn again.
        m_scene->invalidate();
      } else {
        input.handle(event);
      }
    }
    engine.frame(delta);
    if (options.afterFrame) options.afterFrame(delta);
    int pw = 0, ph = 0;
    pixelSize(pw, ph);
    if (m_scene->prepare(engine, pw, ph)) {
      m_scene->draw();
      SDL_RenderPresent(m_renderer);
      ++stats.presented;
    }
    ++stats.frames;
    if (options.maxFrames > 0 && stats.frames >= options.maxFrames) break;
    if (options.maxSeconds > 0 &&
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() >=
            options.maxSeconds) {
      break;
    }
    if (engine.clock().targetFrameRate() != m_pacer.frameRate())
      m_pacer.setFrameRate(engine.clock().targetFrameRate());
    delta = m_pacer.waitForNextFrame();
  }
  return stats;
}

}  // namespace verbora::gfx
