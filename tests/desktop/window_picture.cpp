// What the desktop test asks of the X server and of its screenshots:
//   window_picture size WINDOW            the drawable area's size, "W H"
//   window_picture save WINDOW FILE       the drawable area as a binary PPM
//   window_picture blocks ONE SCALED N    checks that SCALED shows the game's
//       window of ONE at scale N: each pixel an N x N block, the menu bar the
//       same pixels, and every board cell one of the tile pictures of ONE.
//   window_picture group WINDOW N          the centre of a cell of a group of
//       two or more touching tiles on the board shown at scale N, "X Y" in
//       the window's pixels; exit code 1 when there is none.
// WINDOW is an X window id (decimal or 0x hex) or "root". Exit code 0 when
// all holds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The game's window at scale 1 is a 20-pixel menu bar over a board of 20 columns by 10 rows of 30
// x 40 cells, 600 x 420 pixels in all. Blocks demands exactly that size; Group demands at least
// that size times N.
constexpr int kMenuBarHeight = 20;
constexpr int kCellWidth = 30;
constexpr int kCellHeight = 40;
constexpr int kColumns = 20;
constexpr int kRows = 10;

// An RGB picture kept row by row, with pixel (x, y) at index y * width + x. At does no bounds
// check, so callers must keep x below width and y below height.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Prints the reason with the tool's prefix and returns 1, so each caller can return it straight
// away as the exit code.
int Fail(const std::string& why) {
    std::fprintf(stderr, "window_picture: %s\n", why.c_str());
    return 1;
}

// Reads the whole drawable area of a window from the display named by the environment. The id goes
// through strtoul with base 0, so decimal and 0x hex both parse, and "root" picks the default root
// window. Returns false, leaving the picture untouched, when the display cannot be opened, the
// attributes cannot be read or the image cannot be taken.
bool Grab(const char* id, Picture* picture) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const Window window = std::strcmp(id, "root") == 0
                              ? DefaultRootWindow(display)
                              : static_cast<Window>(std::strtoul(id, nullptr, 0));
    XWindowAttributes attributes;
    bool ok = XGetWindowAttributes(display, window, &attributes) != 0;
    XImage* image = ok ? XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)
                       : nullptr;
    if (image) {
        picture->width = attributes.width;
        picture->height = attributes.height;
        picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height);
        for (int y = 0; y < picture->height; ++y) {
            for (int x = 0; x < picture->width; ++x) {
                // Only the low 24 bits of each pixel value are kept, which gives 0x00RRGGBB on a
                // 24-bit TrueColor visual.
                const unsigned long p = XGetPixel(image, x, y);
                picture->pixels[static_cast<size_t>(y) * picture->width + x] =
                    static_cast<uint32_t>(p & 0xFFFFFF);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return image != nullptr;
}

// Writes a binary PPM: the text header, then three bytes per pixel with red first. Success is
// judged only by fclose.
bool Save(const Picture& picture, const char* path) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    std::fprintf(file, "P6\n%d %d\n255\n", picture.width, picture.height);
    for (uint32_t p : picture.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16),
                                      static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, file);
    }
    return std::fclose(file) == 0;
}

// Reads back only the form Save writes: a P6 header with a maximum of 255 and a positive size. The
// spaces in the fscanf format skip any whitespace between fields, and fgetc eats the single byte
// that ends the header before the binary data. A file with fewer than width * height * 3 bytes
// after that fails.
bool Load(const char* path, Picture* picture) {
    FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    int max = 0;
    bool ok = std::fscanf(file, "P6 %d %d %d", &picture->width, &picture->height, &max) == 3 &&
              max == 255 && std::fgetc(file) != EOF && picture->width > 0 && picture->height > 0;
    if (ok) {
        picture->pixels.resize(static_cast<size_t>(picture->width) * picture->height);
        for (uint32_t& p : picture->pixels) {
            unsigned char rgb[3];
            if (std::fread(rgb, 1, 3, file) != 3) {
                ok = false;
                break;
            }
            p = (static_cast<uint32_t>(rgb[0]) << 16) | (static_cast<uint32_t>(rgb[1]) << 8) |
                rgb[2];
        }
    }
    std::fclose(file);
    return ok;
}

// A board cell's pixels, as one string to compare and keep in a set.
std::string Cell(const Picture& picture, int column, int row) {
    // The string holds 30 * 40 pixels of four bytes each, 4800 bytes, in the machine's byte order.
    // That order is the same for every cell in one run, so equal strings mean equal pixels.
    std::string cell;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            const uint32_t p =
                picture.At(column * kCellWidth + x, kMenuBarHeight + row * kCellHeight + y);
            cell.append(reinterpret_cast<const char*>(&p), sizeof p);
        }
    }
    return cell;
}

// Shrinks the scaled screenshot back to 1x and compares it with the 1x one. It checks the sizes
// first, then that each N x N block is one colour, then the menu bar, then every board cell
// against the set of cell pictures found at 1x.
int Blocks(const char* onePath, const char* scaledPath, int n) {
    Picture one, scaled;
    if (!Load(onePath, &one) || !Load(scaledPath, &scaled)) return Fail("cannot read the pictures");
    if (one.width != kColumns * kCellWidth || one.height != kMenuBarHeight + kRows * kCellHeight)
        return Fail("the 1x picture is " + std::to_string(one.width) + " x " +
                    std::to_string(one.height));
    // N below 2 is refused, which also covers atoi giving 0 for a non-number. For N = 2 the scaled
    // picture must be 1200 x 840.
    if (n < 2 || scaled.width != n * one.width || scaled.height != n * one.height)
        return Fail("the scaled picture is " + std::to_string(scaled.width) + " x " +
                    std::to_string(scaled.height));
    Picture down;
    down.width = one.width;
    down.height = one.height;
    down.pixels.resize(one.pixels.size());
    for (int y = 0; y < one.height; ++y) {
        for (int x = 0; x < one.width; ++x) {
            // The block's top-left pixel stands for the block. For N = 2, pixel (3, 1) is read at
            // (6, 2), and its block covers x 6..7 and y 2..3.
            const uint32_t p = scaled.At(n * x, n * y);
            for (int dy = 0; dy < n; ++dy) {
                for (int dx = 0; dx < n; ++dx) {
                    if (scaled.At(n * x + dx, n * y + dy) != p)
                        return Fail("the block of pixel " + std::to_string(x) + "," +
                                    std::to_string(y) + " is not of one colour");
                }
            }
            down.pixels[static_cast<size_t>(y) * down.width + x] = p;
        }
    }
    // The menu bar must match pixel for pixel, with no tolerance.
    for (int y = 0; y < kMenuBarHeight; ++y) {
        for (int x = 0; x < one.width; ++x) {
            if (down.At(x, y) != one.At(x, y))
                return Fail("menu bar pixel " + std::to_string(x) + "," + std::to_string(y) +
                            " differs from the 1x picture");
        }
    }
    // Every distinct cell picture of the 1x board; duplicates collapse in the set.
    std::set<std::string> tiles;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) tiles.insert(Cell(one, column, row));
    // A dealt board shows all five fruits; fewer means the 1x picture is not one.
    if (tiles.size() < 5)
        return Fail("the 1x board shows " + std::to_string(tiles.size()) +
                    " different cells, not five fruits");
    // The distinct pictures the scaled board uses, kept only for the count printed at the end.
    std::set<std::string> seen;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const std::string cell = Cell(down, column, row);
            if (!tiles.count(cell))
                return Fail("cell " + std::to_string(column) + "," + std::to_string(row) +
                            " is not a 1x fruit picture in 2 x 2 blocks");
            seen.insert(cell);
        }
    }
    std::printf(
        "%d x %d: every pixel a %d x %d block, menu bar as at 1x, 200 cells of %zu fruit "
        "pictures\n",
        scaled.width, scaled.height, n, n, seen.size());
    return 0;
}

// Cells of one kind show the same picture; an empty cell is one colour.
int Group(const char* id, int n) {
    Picture picture;
    // N is checked before anything else because it divides the window size below, so 0 must never
    // get there.
    if (n < 1 || !Grab(id, &picture)) return Fail("cannot read the window");
    if (picture.width < n * kColumns * kCellWidth ||
        picture.height < n * (kMenuBarHeight + kRows * kCellHeight))
        return Fail("the window is too small for the board");
    // Unlike Blocks, the window may be larger than the board and the blocks are not checked. Every
    // Nth pixel is taken from the top-left, and any remainder of the size divided by N is dropped.
    Picture down;
    down.width = picture.width / n;
    down.height = picture.height / n;
    down.pixels.resize(static_cast<size_t>(down.width) * down.height);
    for (int y = 0; y < down.height; ++y)
        for (int x = 0; x < down.width; ++x)
            down.pixels[static_cast<size_t>(y) * down.width + x] = picture.At(n * x, n * y);
    std::vector<std::string> cells;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) cells.push_back(Cell(down, column, row));
    // A cell counts as empty when every 4-byte pixel equals the first one.
    auto empty = [](const std::string& cell) {
        for (size_t i = sizeof(uint32_t); i < cell.size(); i += sizeof(uint32_t))
            if (cell.compare(i, sizeof(uint32_t), cell, 0, sizeof(uint32_t)) != 0) return false;
        return true;
    };
    // Scanning in row order and looking only right and below finds any touching pair, because one
    // tile of each pair lies left of or above the other.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            const std::string& cell = cells[static_cast<size_t>(row * kColumns + column)];
            if (empty(cell)) continue;
            const bool right = column + 1 < kColumns &&
                               cells[static_cast<size_t>(row * kColumns + column + 1)] == cell;
            const bool below = row + 1 < kRows &&
                               cells[static_cast<size_t>((row + 1) * kColumns + column)] == cell;
            if (right || below) {
                // The centre of a cell at 1x is (30 * column + 15, 20 + 40 * row + 20), multiplied
                // by N. For N = 2, column 0 and row 0 print "30 80".
                std::printf("%d %d\n", n * (column * kCellWidth + kCellWidth / 2),
                            n * (kMenuBarHeight + row * kCellHeight + kCellHeight / 2));
                return 0;
            }
        }
    }
    // With no group found, the exit code is 1 and no message is printed.
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Each command needs its exact argument count; anything else prints the usage and exits with
    // 2.
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "size" && argc == 3) {
        Picture picture;
        if (!Grab(argv[2], &picture)) return Fail("cannot read the window");
        std::printf("%d %d\n", picture.width, picture.height);
        return 0;
    }
    if (command == "save" && argc == 4) {
        Picture picture;
        if (!Grab(argv[2], &picture) || !Save(picture, argv[3]))
            return Fail("cannot save the window");
        return 0;
    }
    // atoi turns a non-number into 0, which both Blocks and Group then refuse.
    if (command == "blocks" && argc == 5) return Blocks(argv[2], argv[3], std::atoi(argv[4]));
    if (command == "group" && argc == 4) return Group(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr,
                 "usage: window_picture size WINDOW | save WINDOW FILE | "
                 "blocks ONE SCALED N | group WINDOW N\n");
    return 2;
}
