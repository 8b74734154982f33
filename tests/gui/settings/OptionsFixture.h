#pragma once

#include "core/cpu/ProcessorInfo.h"
#include "core/diagnostic/RunState.h"
#include "core/log/EventLog.h"
#include "core/settings/AppSettings.h"
#include "gui/kit/DialogUnits.h"
#include "gui/kit/MessageBox.h"
#include "gui/settings/OptionsContext.h"

#include <QAbstractButton>
#include <QSlider>
#include <gtest/gtest.h>
#include <vector>

namespace stovix::test {

// Option pages working on a settings record, processor, run state, log and announcements of the
// test's own. Message boxes are recorded and answered with `answer`.
class OptionsFixture : public testing::Test {
protected:
    OptionsFixture()
    {
        cpu.availableProcessors = 2;
        cpu.processorName = "Test Processor 2000";
        cpu.hasMMX = true;
        cpu.sseUsable = true;
        settings.ApplyDefaultSettings(cpu);
    }
    void SetUp() override
    {
        SetMessageBoxHandler([this](const MessageBoxRequest& request) {
            boxes.push_back(request);
            return answer;
        });
    }
    void TearDown() override { SetMessageBoxHandler({}); }

    OptionsContext Context() { return {settings, cpu, run, log, events}; }

    // Custom mode: what the presets would otherwise overwrite stays as the test sets it.
    void UseCustomMode()
    {
        settings.SmartMode = false;
        settings.BurnInMode = false;
    }

    template <typename Control = QWidget>
    static Control* Find(const QWidget* root, int id)
    {
        auto* control = qobject_cast<Control*>(FindControl(root, id));
        EXPECT_NE(control, nullptr) << "control " << id;
        return control;
    }

    static bool Checked(const QWidget* root, int id) { return Find<QAbstractButton>(root, id)->isChecked(); }
    static bool Enabled(const QWidget* root, int id) { return Find(root, id)->isEnabled(); }

    // The user drags the handle to `position` and lets go.
    static void Drag(QSlider* slider, int position)
    {
        slider->setSliderDown(true);
        slider->setSliderPosition(position);
        slider->setSliderDown(false);
    }

    AppSettings settings;
    ProcessorInfo cpu;
    RunState run;
    EventLog log;
    AppEvents events;
    std::vector<MessageBoxRequest> boxes;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
};

}  // namespace stovix::test
