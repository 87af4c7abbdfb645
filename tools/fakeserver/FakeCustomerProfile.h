#pragma once

#include <QString>

// What a customer's detail shows beyond the customer-book fields: the profile the salesperson
// edits. Levels are the server's codes.
struct FakeCustomerProfile {
    QString alias;
    int forecastLevel = 0;
    QString mobileLocation;
    QString specName; // the car model the customer wishes
    QString telphone;
    QString qq;
    QString wechat;
    double budget = 0;
    int scarBuyState = 0;
    int hasLicence = 0;
    int scarFondType = 0;
    int drivingYearState = 0;
};
