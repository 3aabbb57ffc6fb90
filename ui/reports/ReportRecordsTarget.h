#pragma once
// What a report document tells its views once it has gathered its data: each
// view then makes its rows from the document's records.
class IReportRecordsTarget {
public:
    virtual ~IReportRecordsTarget() = default;
    virtual void AddRecords() = 0;
};
