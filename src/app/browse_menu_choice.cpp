/*
 * Passes the parts of App that browsing needs to the browser as one BrowserSession and hands its
 * Next back to the caller.
 */
#include "app/browse_menu_choice.h"

#include "browser/browser.h"

namespace dk {

BrowserSession SessionOf(App& app) {
  return BrowserSession(app.console, app.clock, app.runner, app.config, app.init, app.board,
                        app.browser, app.remembered, app.footerNotice);
}

Next BrowseMenuChoice(App& app) {
  BrowserSession state = SessionOf(app);
  return OpenAndBrowse(state, ChosenDatabase(app));
}

}  // namespace dk
