#pragma once
// The application object: shows the main window modally and ends the program
// when it closes.

class PlannerApp {
public:
    PlannerApp();
    virtual ~PlannerApp();

    // Runs the main window; always false, so no message loop of the
    // application's own follows and the program ends.
    virtual bool InitInstance();
};
