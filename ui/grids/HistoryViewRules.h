#pragma once
// What a history view decides without a window: the picture of a DALI
// history row by its event word, and whether the view asks a node to stream
// its history.
#include <cstdint>

class HistoryViewRules {
public:
    // The history-stream request: the system-message command and its data words.
    static constexpr uint16_t kControlHistoryCommand = 93;
    static constexpr uint32_t kStreamOn = 8640000;
    static constexpr uint32_t kStreamOff = 0;
    static constexpr uint32_t kStreamDestinations = 7;

    // The bitmap resources of the DALI rows.
    static constexpr uint32_t kDevicesSendingPicture = 842;  // origin flag, not this computer's interface
    static constexpr uint32_t kToDevicesPicture = 843;       // neither flag
    static constexpr uint32_t kInformationPicture = 844;     // an event of the line
    static constexpr uint32_t kToComputerPicture = 853;      // this computer's interface
    static constexpr uint32_t kComputerSendingPicture = 854; // both flags
    // The DALI history column that carries the pictures.
    static constexpr int32_t kPictureColumn = 1;

    // The picture of an event word; never 0.
    static uint32_t DaliPictureOf(uint32_t eventWord);
    // The picture of a cell whose row holds count bytes (null: the log has no
    // such entry); 0 for other columns and for an entry without bytes.
    // Shorter records read as zero-padded, as the log reads them.
    static uint32_t DaliCellPicture(int32_t column, const uint8_t* bytes, uint16_t count);

    // Only a node of the two line families is asked, and only while this
    // computer's node kind word is 0.
    static bool SendsStreamRequest(bool hasNode, uint32_t family, int32_t localNodeKind);
};
