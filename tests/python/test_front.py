"""The front object: information, properties, enumerations, reset and scan."""
import vukkinvora as vk


def test_information_and_defaults():
    lib = vk.Kinvora()
    assert lib.Info_GetVersion() == "1.1"
    assert lib.Info_GetLibName() == "VukKinvora"
    assert lib.Info_GetUpdateDate() == "26 Jannuary, 2009"
    assert "VukKinvora" in vk.aboutText()
    assert (lib.COMPort, lib.COMSettings, lib.COMPortOpen) == (1, "9600,n,8,1", False)
    assert lib.LibMode is vk.LibModeEnum.eLibNormal and lib.StopWaitEx is False


def test_enumerations():
    table = {
        vk.BoardTypeEnum: [("eBoard_KRO", 0), ("eBoard_VAKT_on_A", 1), ("eBoard_VAKT_on_B", 2)],
        vk.LibModeEnum: [("eLibNormal", 0), ("eLibExport", 1)],
        vk.AutoPowerDownEnum: [("eAutoPowerDown_Active", 0), ("eAutoPowerDown_NotActive", 1)],
        vk.EnablePolarityEnum: [("eEnablePolarity_ActiveLow", 0), ("eEnablePolarity_ActiveHigh", 1)],
        vk.LimitSwitchPolarityEnum: [("eLimitSwitchPolarity_ActiveLow", 0), ("eLimitSwitchPolarity_ActiveHigh", 1)],
    }
    for enum, members in table.items():
        assert [(m.name, int(m)) for m in enum] == members
        for name, value in members:
            assert getattr(vk, name) == value
    assert [int(m) for m in vk.StepSizeEnum] == list(range(15))
    assert vk.StepSizeEnum.e250_Step == 14 and vk.e5_Step == 9


def test_rs232_reset_hands_out_addresses(chain):
    lib, _ = chain
    traffic = []
    lib.DebugComm = lambda request, answer: traffic.append(request)
    assert lib.RS232_ResetBoards("K") == (0, "O")
    assert lib.IOController.GetDevInfo("M").strDevInfo.startswith("Vuk RUNA")
    assert traffic[0] == "<^C>"
    assert lib.RS232_ResetBoards().strLastDevAddress == "E"


class Progress:
    def __init__(self):
        self.Max = self.Min = self.Value = 0.0
        self.values = []

    def __setattr__(self, name, value):
        if name == "Value":
            self.__dict__.setdefault("values", []).append(value)
        super().__setattr__(name, value)


def test_rs485_scan_fills_the_net_list_and_drives_progress(rs485):
    lib, _ = rs485
    progress = Progress()
    lib.HookProgressBarForRS485(progress)
    assert lib.RS485_ResetBoardsEx() == 0
    scan = lib.RS485_ScanNetEx()
    present = [address for address, state in scan.dicNetList.items() if state == "PRESENT"]
    assert present == ["A", "c"]
    assert len(scan.dicNetList) == 58
    assert list(scan.dicNetList)[:2] == ["A", "B"]
    assert scan.sngTimeScan >= 0
    assert progress.Max > progress.Min and progress.values
    lib.HookProgressBarForRS485(None)


def test_a_scan_that_loses_its_port_returns_minus_one(rs485):
    lib, sim = rs485
    # A answers, B is silent (probe and resynchronising frame), then the line hangs up.
    sim.control("fault hangup 3")
    scan = lib.RS485_ScanNetEx()
    assert scan.result == -1
    assert [a for a, state in scan.dicNetList.items() if state == "PRESENT"] == ["A"]
    assert lib.COMPortOpen is False


def test_export_mode_is_process_wide_and_skips_argument_checks(chain):
    lib, _ = chain
    other = vk.Kinvora()
    other.LibMode = vk.eLibExport
    assert lib.LibMode is vk.LibModeEnum.eLibExport
    assert lib.Stepper.SetSlewSpeed("A", 0, 1) is None  # even out of range
    assert lib.IOController.SetOutput("C", 999) is None


def test_a_vanished_line_reads_as_a_closed_port(chain):
    lib, sim = chain
    sim.control("fault hangup 1")
    assert lib.SendCMDEx("A", "Z", "").result == 0
    assert lib.SendCMDEx("A", "Z", "").result == -1
    assert lib.COMPortOpen is False
    assert lib.Stepper.GetPort("A") == (-4, -1)


def test_front_object_members():
    methods = ["About", "Info_GetVersion", "Info_GetLibName", "Info_GetUpdateDate", "RS232_ResetBoards",
               "WaitEx", "SendCMDEx", "HookProgressBarForRS485", "RS485_ResetBoardsEx",
               "RS485_StopScanNetEx", "RS485_ScanNetEx", "onDebugComm"]
    properties = {"LibMode": True, "COMSettings": True, "COMPort": True, "COMPortOpen": True,
                  "StopWaitEx": True, "DebugComm": True, "Stepper": False, "IOController": False}
    for name in methods:
        assert callable(getattr(vk.Kinvora, name)), name
    for name, writable in properties.items():
        prop = getattr(vk.Kinvora, name)
        assert isinstance(prop, property), name
        assert (prop.fset is not None) == writable, name
    for cls in (vk.CStepper, vk.CIOController):
        try:
            cls()
        except TypeError:
            pass
        else:
            raise AssertionError(f"{cls.__name__} is created by clients")


def test_a_port_mapped_to_a_device_reaches_it(chain):
    lib, sim = chain
    lib.COMPortOpen = False
    assert "KINVORA_COM2" not in __import__("os").environ
    vk.SetPortDevice(2, sim.path)
    try:
        assert (vk.MappedPortDevice(2), vk.PortDevice(2)) == (sim.path, sim.path)
        lib.COMPort = 2
        lib.COMPortOpen = True
        assert lib.IOController.GetDevInfo("C").strDevInfo.startswith("Vuk RUNA")
    finally:
        lib.COMPortOpen = False
        lib.COMPort = 1
        vk.SetPortDevice(2, "")
    assert vk.MappedPortDevice(2) == "" and vk.PortDevice(2) == "/dev/ttyS1"
    assert all(isinstance(d, vk.SerialDevice) for d in vk.FindSerialDevices())
