/* Hears the X server's bell for the end-to-end tests: prints "ready" once it
 * listens, then "bell" for every XkbBellNotify event, until it is ended. */
#include <stdio.h>
#include <stdlib.h>
#include <xcb/xcb.h>
#include <xcb/xkb.h>

int main(void) {
    xcb_connection_t* connection = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(connection)) {
        fputs("bell_listener: cannot connect to the display\n", stderr);
        return 2;
    }
    xcb_xkb_use_extension_reply_t* use = xcb_xkb_use_extension_reply(
        connection, xcb_xkb_use_extension(connection, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION),
        NULL);
    if (use == NULL || !use->supported) {
        fputs("bell_listener: the server has no XKB\n", stderr);
        return 2;
    }
    free(use);
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_xkb_select_events_checked(connection, XCB_XKB_ID_USE_CORE_KBD,
                                                  XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0,
                                                  XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0, 0, NULL));
    if (error != NULL) {
        fputs("bell_listener: cannot select the bell events\n", stderr);
        return 2;
    }
    puts("ready");
    fflush(stdout);
    xcb_generic_event_t* event;
    while ((event = xcb_wait_for_event(connection)) != NULL) {
        const xcb_xkb_bell_notify_event_t* bell = (const xcb_xkb_bell_notify_event_t*)event;
        if ((event->response_type & 0x7F) == xkb->first_event &&
            bell->xkbType == XCB_XKB_BELL_NOTIFY) {
            puts("bell");
            fflush(stdout);
        }
        free(event);
    }
    return 0;
}
