/* A window manager for the end-to-end tests that tells the frame it would
 * draw (_NET_FRAME_EXTENTS, LEFT RIGHT TOP BOTTOM) late, DELAY_MS after:
 *   asked   a frame request (_NET_REQUEST_FRAME_EXTENTS), which it advertises;
 *   mapped  the window is mapped: it takes no request, as KWin on XWayland.
 * It maps and configures windows as they ask and draws no frame, so a window
 * stands exactly where its client put it. Prints "ready" once it manages the
 * screen, then "configure WINDOW X Y" for each move it makes, in the order
 * asked.
 *
 *     late_window_manager asked|mapped DELAY_MS LEFT RIGHT TOP BOTTOM */
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/xcb.h>

static xcb_atom_t intern(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

static int64_t now_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

#define MOST_PENDING 64

int main(int argc, char** argv) {
    if (argc != 7 || (strcmp(argv[1], "asked") != 0 && strcmp(argv[1], "mapped") != 0)) {
        fputs("usage: late_window_manager asked|mapped DELAY_MS LEFT RIGHT TOP BOTTOM\n", stderr);
        return 2;
    }
    const int when_mapped = strcmp(argv[1], "mapped") == 0;
    const int delay = atoi(argv[2]);
    const uint32_t extents[4] = {(uint32_t)atoi(argv[3]), (uint32_t)atoi(argv[4]),
                                 (uint32_t)atoi(argv[5]), (uint32_t)atoi(argv[6])};
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fputs("late_window_manager: cannot connect to the display\n", stderr);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t redirect =
        XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    if (xcb_request_check(connection, xcb_change_window_attributes_checked(
                                          connection, root, XCB_CW_EVENT_MASK, &redirect))) {
        fputs("late_window_manager: another window manager runs\n", stderr);
        return 2;
    }
    const xcb_atom_t check = intern(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t supported = intern(connection, "_NET_SUPPORTED");
    const xcb_atom_t request = intern(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t frame = intern(connection, "_NET_FRAME_EXTENTS");
    const xcb_window_t named = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, named, root, -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, NULL);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, named, check, XCB_ATOM_WINDOW, 32, 1,
                        &named);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, check, XCB_ATOM_WINDOW, 32, 1,
                        &named);
    const xcb_atom_t both[2] = {frame, request};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, supported, XCB_ATOM_ATOM, 32,
                        when_mapped ? 1 : 2, both);
    xcb_flush(connection);
    puts("ready");
    fflush(stdout);

    xcb_window_t pending[MOST_PENDING];
    int64_t due[MOST_PENDING];
    int count = 0;
    struct pollfd fd = {xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        const int64_t now = now_ms();
        for (int i = 0; i < count;) {
            if (due[i] <= now) {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, pending[i], frame,
                                    XCB_ATOM_CARDINAL, 32, 4, extents);
                pending[i] = pending[count - 1];
                due[i] = due[count - 1];
                --count;
            } else {
                ++i;
            }
        }
        xcb_flush(connection);
        int wait = -1;
        for (int i = 0; i < count; ++i) {
            const int left = (int)(due[i] - now);
            if (wait < 0 || left < wait) wait = left < 0 ? 0 : left;
        }
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (event == NULL) {
            if (xcb_connection_has_error(connection)) return 0;
            poll(&fd, 1, wait);
            continue;
        }
        switch (event->response_type & 0x7f) {
            case XCB_CLIENT_MESSAGE: {
                const xcb_client_message_event_t* message = (xcb_client_message_event_t*)event;
                if (!when_mapped && message->type == request && count < MOST_PENDING) {
                    pending[count] = message->window;
                    due[count] = now_ms() + delay;
                    ++count;
                }
                break;
            }
            case XCB_MAP_REQUEST: {
                const xcb_window_t window = ((xcb_map_request_event_t*)event)->window;
                xcb_map_window(connection, window);
                if (when_mapped && count < MOST_PENDING) {
                    pending[count] = window;
                    due[count] = now_ms() + delay;
                    ++count;
                }
                break;
            }
            case XCB_CONFIGURE_REQUEST: {
                const xcb_configure_request_event_t* asked = (xcb_configure_request_event_t*)event;
                uint32_t values[7];
                int n = 0;
                uint16_t mask =
                    asked->value_mask & ~XCB_CONFIG_WINDOW_SIBLING & ~XCB_CONFIG_WINDOW_STACK_MODE;
                if (mask & XCB_CONFIG_WINDOW_X) values[n++] = (uint32_t)asked->x;
                if (mask & XCB_CONFIG_WINDOW_Y) values[n++] = (uint32_t)asked->y;
                if (mask & XCB_CONFIG_WINDOW_WIDTH) values[n++] = asked->width;
                if (mask & XCB_CONFIG_WINDOW_HEIGHT) values[n++] = asked->height;
                if (mask & XCB_CONFIG_WINDOW_BORDER_WIDTH) values[n++] = asked->border_width;
                xcb_configure_window(connection, asked->window, mask, values);
                if (mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y)) {
                    printf("configure %u %d %d\n", asked->window, asked->x, asked->y);
                    fflush(stdout);
                }
                break;
            }
            default:
                break;
        }
        free(event);
    }
}
