#pragma once

class CustomerBookEntity;
class QObject;
class ViewController;

// The screens the customer book opens from its rows, made in one place: the customer's detail
// page and the colleague list a customer is forwarded through. Each is pushed by the caller
// on the main navigation stack.
class CustomerBookOpeners {
public:
    // Where the detail page was opened from; the book opens it with 3.
    static constexpr int kDetailFromCustomerBook = 3;

    // The page of `entry`; `delegate` hears the customer's level changes.
    static ViewController* openCustomerDetail(const CustomerBookEntity& entry, int source, QObject* delegate);
    // The list that forwards the customer; `segmentIndex` is the book's tab it was opened on.
    static ViewController* openColleagueList(int segmentIndex, const CustomerBookEntity& entry);
};
