// GetImage of the root window, and the window tree under a window, over one
// xcb connection kept for the display.
#include "xharness/x_grab.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

xcb_connection_t* connection = nullptr;
std::string connectedTo;
xcb_window_t rootWindow = 0;
int rootWidth = 0, rootHeight = 0;

// One connection to the display, opened on first use and again when the
// display changes or its server went away (a later server may reuse the name).
xcb_connection_t* Connection(xcb_window_t* root) {
    const char* display = std::getenv("DISPLAY");
    const std::string wanted = display ? display : "";
    if (connection && (connectedTo != wanted || xcb_connection_has_error(connection))) {
        xcb_disconnect(connection);
        connection = nullptr;
    }
    if (!connection) {
        connection = xcb_connect(wanted.c_str(), nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            connection = nullptr;
            return nullptr;
        }
        connectedTo = wanted;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        rootWindow = screen->root;
        rootWidth = screen->width_in_pixels;
        rootHeight = screen->height_in_pixels;
    }
    *root = rootWindow;
    return connection;
}

xcb_get_image_reply_t* GetImage(const ScreenRect& rect) {
    xcb_window_t root = 0;
    xcb_connection_t* x = Connection(&root);
    if (!x) return nullptr;
    return xcb_get_image_reply(x,
                               xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, rect.x, rect.y,
                                             rect.width, rect.height, ~0u),
                               nullptr);
}

// The part of `asked` on the screen: GetImage refuses a rectangle that reaches
// past the root window.
ScreenRect OnScreen(const ScreenRect& asked) {
    xcb_window_t root = 0;
    if (!Connection(&root)) return asked;
    const int x0 = std::max(asked.x, 0), y0 = std::max(asked.y, 0);
    const int x1 = std::min(asked.x + asked.width, rootWidth);
    const int y1 = std::min(asked.y + asked.height, rootHeight);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Image GrabScreenRect(const ScreenRect& asked) {
    Image image;
    const ScreenRect rect = OnScreen(asked);
    if (rect.width <= 0 || rect.height <= 0) return image;
    xcb_get_image_reply_t* reply = GetImage(rect);
    if (!reply) reply = GetImage(rect);  // once more, on a fresh connection
    if (!reply) return image;
    // A 24-bit screen comes as 4 bytes a pixel, blue first.
    const uint8_t* p = xcb_get_image_data(reply);
    const size_t pixels = size_t(rect.width) * rect.height;
    if (size_t(xcb_get_image_data_length(reply)) >= pixels * 4) {
        image.width = rect.width;
        image.height = rect.height;
        image.rgb.resize(pixels * 3);
        for (size_t i = 0; i < pixels; ++i) {
            image.rgb[i * 3] = p[i * 4 + 2];
            image.rgb[i * 3 + 1] = p[i * 4 + 1];
            image.rgb[i * 3 + 2] = p[i * 4];
        }
    }
    free(reply);
    return image;
}

std::vector<ScreenRect> MappedChildRects(unsigned long window) {
    std::vector<ScreenRect> rects;
    xcb_window_t root = 0;
    xcb_connection_t* x = Connection(&root);
    if (!x) return rects;
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(x, xcb_query_tree(x, xcb_window_t(window)), nullptr);
    if (!tree) return rects;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        const xcb_window_t child = children[i];
        xcb_get_window_attributes_reply_t* attributes =
            xcb_get_window_attributes_reply(x, xcb_get_window_attributes(x, child), nullptr);
        xcb_get_geometry_reply_t* geometry =
            xcb_get_geometry_reply(x, xcb_get_geometry(x, child), nullptr);
        xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
            x, xcb_translate_coordinates(x, child, root, 0, 0), nullptr);
        if (attributes && geometry && origin && attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
            attributes->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            rects.push_back({origin->dst_x, origin->dst_y, geometry->width, geometry->height});
        free(attributes);
        free(geometry);
        free(origin);
    }
    free(tree);
    return rects;
}
