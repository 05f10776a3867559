// Connecting to the instrument or the demo source, the automatic attempts, the
// keep-alive, and disconnecting on request or after a failure.
#pragma once

namespace orv {

class ScopeForm;

class Connection {
public:
    explicit Connection(ScopeForm& form) : f(form) {}

    void ButtonConnectClick();
    void Timer5Timer();
    void Timer6Timer();
    void DisconnectScope(bool manual);
    void TCP_Disconnect(bool manual);
    // False when the calibration could not be read or failed its check (the
    // window is then disconnected).
    bool GetCalibrationValues();
    // The connect picture: 0 not connected, 1 connected, 4 disconnected.
    void showConnectPicture(int picture, bool connectedHint);
    // Enables or disables the boxes that only work while connected.
    void enableConnectedBoxes(bool on);

private:
    void connectInstrument();
    void connectDemo();
    void disconnectOnRequest();
    void attemptFailed();
    void closeAndRetry();
    ScopeForm& f;
};

} // namespace orv
