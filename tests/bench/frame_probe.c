/* Marks every presented frame of an SDL program without changing it: loaded with LD_PRELOAD,
 * it stands in for SDL_RenderPresent, calls SDL's own and then writes the time the frame was
 * shown (CLOCK_MONOTONIC, in microseconds) as a line of the file that FRAME_PROBE_LOG names.
 * The solo bench takes the first line as the time to the first frame; the soak takes the
 * frame rate and the frame intervals from all of them. Each line is flushed at once, so that
 * a killed program leaves every frame it had shown. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Renderer SDL_Renderer;

static FILE* frame_log(void) {
    static FILE* log;
    static int opened;
    if (!opened) {
        const char* path = getenv("FRAME_PROBE_LOG");
        opened = 1;
        log = path ? fopen(path, "w") : NULL;
    }
    return log;
}

static void (*present)(SDL_Renderer*);

/* SDL's own function is found as the probe loads, not at the first frame: a lookup then
 * would wait for the dynamic linker's lock, which another thread of the program may hold
 * while it loads a library, and so would delay the very frame it marks. */
__attribute__((constructor)) static void find_present(void) {
    /* Written through an object pointer, the way POSIX gives dlsym's functions. */
    *(void**)&present = dlsym(RTLD_NEXT, "SDL_RenderPresent");
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    if (!present) find_present();
    present(renderer);
    FILE* log = frame_log();
    if (!log) return;
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    fprintf(log, "%lld\n", (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000);
    fflush(log);
}
