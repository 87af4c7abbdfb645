/*
 * Makes a new screen on each call and leaves it to the caller; UserCenter passes it straight to
 * push(), which either stacks or deletes it.
 */
#include "account/UserCenterOpeners.h"

#include "account/SystemNoticeTableViewController.h"
#include "calculator/CalculatorsViewController.h"
#include "calendar/CalendarController.h"
#include "detail/TemplateViewController.h"

ViewController* UserCenterOpeners::calculator() {
    auto* calculator = new CalculatorsViewController(1);
    // Pressed before the calculator is returned, so it is already switched when pushed.
    calculator->pressFullAmountBtn();
    return calculator;
}

ViewController* UserCenterOpeners::calendar() {
    return new CalendarController;
}

ViewController* UserCenterOpeners::templates() {
    return new TemplateViewController;
}

ViewController* UserCenterOpeners::notices() {
    return new SystemNoticeTableViewController;
}
