#include "AccountCore/LoginFlow.hpp"

namespace quorvel {

namespace {

bool isUnauthorized(const AccountFailure& failure) { return failure.code() == AccountFailure::Code::unauthorized; }

} // namespace

boost::asio::awaitable<void> LoginFlow::runPairing(std::function<void()> onUnauthorized, CancellationToken cancel)
{
    if (step_ != Step::qr())
        co_return;
    const auto self = shared_from_this();
    bool unauthorized = false;
    try {
        while (qrStatus_.kind != QRStatus::Kind::connected) {
            if (qrStatus_.kind == QRStatus::Kind::waiting) {
                const std::string id = qrStatus_.pairing->id;
                auto waiting = sleep_(pairingPollSeconds, cancel);
                co_await std::move(waiting);
                std::optional<PairingStatus> status;
                try {
                    auto asking = actions_.pairingStatus(id, cancel);
                    status = co_await std::move(asking);
                } catch (const AccountFailure& failure) {
                    if (isUnauthorized(failure))
                        throw;
                }
                cancel.throwIfCancelled();
                if (status == PairingStatus::redeemed)
                    setQRStatus(QRStatus::connected());
                else if (status == PairingStatus::expired)
                    setQRStatus(QRStatus::creating());
                continue;
            }
            std::optional<AccountFailure> creationFailure;
            try {
                auto creating = actions_.createPairing(cancel);
                PairingCode code = co_await std::move(creating);
                cancel.throwIfCancelled();
                setQRStatus(QRStatus::waiting(std::move(code)));
            } catch (const AccountFailure& failure) {
                if (isUnauthorized(failure))
                    throw;
                creationFailure = failure;
            }
            if (creationFailure) {
                cancel.throwIfCancelled();
                setQRStatus(QRStatus::failed(*creationFailure));
                auto waiting = sleep_(pairingPollSeconds, cancel);
                co_await std::move(waiting);
            }
        }
    } catch (const AccountFailure& failure) {
        unauthorized = isUnauthorized(failure);
    } catch (...) {
        // Cancellation, a failed wait or a failure that is no AccountFailure ends the step quietly.
    }
    if (unauthorized && !cancel.isCancelled() && onUnauthorized)
        onUnauthorized();
}

} // namespace quorvel
