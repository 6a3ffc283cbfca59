#include "Quorvel/Account/SignIn/LoginSheet.hpp"

#include "AppSupport/AppChannel.hpp"
#include "Foundation/MainExecutor.hpp"
#include "Foundation/Runtime.hpp"
#include "Quorvel/Account/AccountStore.hpp"
#include "Quorvel/Account/SignIn/LoginSheetWidget.hpp"

namespace quorvel {

LoginSheet::Environment LoginSheet::Environment::app()
{
    return { AccountStore::shared(), AppChannel::sharedDefaults(), Runtime::shared().clock(), MainExecutor::get(),
        [] { return AppChannel::resolvedLanguage(); } };
}

LoginSheetWidget* LoginSheet::present(LoginFlow::Step step, QWidget* parent, const Environment& environment)
{
    const auto& store = environment.store;
    auto flow = LoginFlow::make(LoginFlow::Start::on(step), store->loginActions(),
        [clock = environment.clock](double seconds, CancellationToken cancel) { return clock->sleep(seconds, cancel); },
        environment.executor);
    const LoginSheetModel::Presentation presentation { store->account().has_value(), store->offersGoogle(),
        store->offersApple(), store->lastLoginMethod() };
    auto* sheet = new LoginSheetWidget(std::move(flow), presentation, environment.executor, environment.language(),
        std::make_unique<CaptureHold>(environment.shared, environment.clock, environment.executor), parent);

    const auto listener = store->onChange().add([sheet, store = store.get()](AccountStore::Field field) {
        if (field == AccountStore::Field::account)
            sheet->model().setSignedIn(store->account().has_value());
    });
    QObject::connect(sheet, &QDialog::finished, sheet, &QObject::deleteLater);
    QObject::connect(sheet, &QObject::destroyed, [store, listener] { store->onChange().remove(listener); });
    sheet->open();
    return sheet;
}

} // namespace quorvel
