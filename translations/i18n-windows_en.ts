<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Gallery</name>
    <message>
        <source>截图：%1</source>
        <translation>Screenshot: %1</translation>
    </message>
    <message>
        <source>无法写入 %1</source>
        <translation>Cannot write %1</translation>
    </message>
</context>
<context>
    <name>WindowOptions</name>
    <message>
        <source>COM1 对应的串口设备（默认：保存的选择或 USB 串口，否则 /dev/ttyS0）。</source>
        <translation>Serial device for COM1 (default: the stored choice or a USB serial port, else /dev/ttyS0).</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>device</translation>
    </message>
    <message>
        <source>COM2 对应的串口设备（默认：保存的选择或 USB 串口，否则 /dev/ttyS1）。</source>
        <translation>Serial device for COM2 (default: the stored choice or a USB serial port, else /dev/ttyS1).</translation>
    </message>
    <message>
        <source>在 COM1 上连接内置的模拟仪器。</source>
        <translation>Connect the built-in simulated instrument on COM1.</translation>
    </message>
    <message>
        <source>启动后打开配置文件（同“文件 → 打开配置”）。</source>
        <translation>Open a setup file after start (as File → Open Setup).</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>file</translation>
    </message>
    <message>
        <source>启动后把主窗口保存为 PNG 图片，然后退出。</source>
        <translation>Save the main window as a PNG picture after start, then quit.</translation>
    </message>
    <message>
        <source>把主窗口和各个对话框保存为 PNG 图片到该文件夹，然后退出。</source>
        <translation>Save the main window and each dialog as PNG pictures into this folder, then quit.</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>主窗口显示后经过指定毫秒数退出。</source>
        <translation>Quit this many milliseconds after the main window is shown.</translation>
    </message>
    <message>
        <source>毫秒</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>界面语言：zh（中文）或 en（英文）；默认：选项中的选择，否则 LANGUAGE 或 LANG。</source>
        <translation>Language of the windows: zh (Chinese) or en (English); default: the choice in Options, else LANGUAGE or LANG.</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>language</translation>
    </message>
    <message>
        <source>显示帮助。</source>
        <translation>Show this help.</translation>
    </message>
    <message>
        <source>显示版本。</source>
        <translation>Show the version.</translation>
    </message>
    <message>
        <source>network-analyser：没有可用的显示，无法打开窗口；不开窗口测量请用 network-analyser measure …，要在虚拟的显示上打开窗口请用 xvfb-run network-analyser。
</source>
        <translation>network-analyser: no display is available to open the windows on; to measure without windows use network-analyser measure …, to open the windows on a virtual display use xvfb-run network-analyser.
</translation>
    </message>
    <message>
        <source>用法：network-analyser [选项]
网络分析仪：阻抗分析仪的上位机程序

选项：
</source>
        <translation>Usage: network-analyser [options]
Network Analyser: the front end of an impedance analyser

Options:
</translation>
    </message>
    <message>
        <source>network-analyser：%1</source>
        <translation>network-analyser: %1</translation>
    </message>
    <message>
        <source>network-analyser：--language 只能是 zh 或 en：“%1”</source>
        <translation>network-analyser: --language must be zh or en: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>网络分析仪 %1</source>
        <translation>Network Analyser %1</translation>
    </message>
</context>
<context>
    <name>na::app::Program</name>
    <message>
        <source>网络分析仪：无法为模拟仪器打开伪终端。</source>
        <translation>Network Analyser: cannot open a pseudo-terminal for the simulated instrument.</translation>
    </message>
    <message>
        <source>模拟仪器(&amp;M)</source>
        <translation>Si&amp;mulated Instrument</translation>
    </message>
</context>
<context>
    <name>na::app::SimulatorWindow</name>
    <message>
        <source>标准电阻 1kΩ</source>
        <translation>Standard resistor 1kΩ</translation>
    </message>
    <message>
        <source>标准电阻 10kΩ</source>
        <translation>Standard resistor 10kΩ</translation>
    </message>
    <message>
        <source>标准电阻 100kΩ</source>
        <translation>Standard resistor 100kΩ</translation>
    </message>
    <message>
        <source>标准电阻 1MΩ</source>
        <translation>Standard resistor 1MΩ</translation>
    </message>
    <message>
        <source>串联RLC 100Ω, 10mH, 22nF（谐振约10.7kHz，用1KΩ量程）</source>
        <translation>Series RLC 100Ω, 10mH, 22nF (resonance near 10.7kHz, use the 1KΩ range)</translation>
    </message>
    <message>
        <source>并联RC 10kΩ ∥ 2.2nF</source>
        <translation>Parallel RC 10kΩ ∥ 2.2nF</translation>
    </message>
    <message>
        <source>电容 10nF</source>
        <translation>Capacitor 10nF</translation>
    </message>
    <message>
        <source>电感 100mH</source>
        <translation>Inductor 100mH</translation>
    </message>
    <message>
        <source>开路</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>短路</source>
        <translation>Short</translation>
    </message>
    <message>
        <source>模拟仪器</source>
        <translation>Simulated Instrument</translation>
    </message>
    <message>
        <source>程序正在使用内置的模拟仪器（COM1：%1）。
请选择接在测试端的元件；仪器的量程开关跟随主窗口的“附近量程”。</source>
        <translation>The program is using the built-in simulated instrument (COM1: %1).
Choose the component on the test terminals; the instrument&apos;s range switch follows the main window&apos;s range.</translation>
    </message>
    <message>
        <source>被测元件</source>
        <translation>Device under test</translation>
    </message>
    <message>
        <source>自定义：</source>
        <translation>Custom:</translation>
    </message>
    <message>
        <source>例如 4.7k、R=10,L=1m,C=220n、R=10k||C=10n</source>
        <translation>e.g. 4.7k, R=10,L=1m,C=220n, R=10k||C=10n</translation>
    </message>
    <message>
        <source>接上</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>模拟条件</source>
        <translation>Conditions</translation>
    </message>
    <message>
        <source>芯片温度：</source>
        <translation>Chip temperature:</translation>
    </message>
    <message>
        <source>夹具电容：</source>
        <translation>Fixture capacitance:</translation>
    </message>
    <message>
        <source>噪声：</source>
        <translation>Noise:</translation>
    </message>
    <message>
        <source>当前元件：%1</source>
        <translation>Connected: %1</translation>
    </message>
</context>
<context>
    <name>na::ui::AboutWindow</name>
    <message>
        <source>关于网络分析仪</source>
        <translation>About Network Analyser</translation>
    </message>
    <message>
        <source>说明</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>    网络分析仪用来对一个元件网络进行传输特性分析。</source>
        <translation>    Analyses the transfer characteristics of a component network.</translation>
    </message>
    <message>
        <source>版权声明</source>
        <translation>Licence</translation>
    </message>
    <message>
        <source>警告：本程序是自由软件，按 GNU 通用公共许可证第 3 版或更新版本发布，可依此许可证复制、修改和分发，不提供任何担保。</source>
        <translation>Warning: this is free software under the GNU GPL, version 3 or later; you may copy, modify and share it under its terms. No warranty.</translation>
    </message>
    <message>
        <source>版本  V%1  保留所有权利。</source>
        <translation>Version  V%1  All rights reserved.</translation>
    </message>
</context>
<context>
    <name>na::ui::CalibrationInfoWindow</name>
    <message>
        <source>未知</source>
        <translation>unknown</translation>
    </message>
    <message>
        <source>校准信息</source>
        <translation>Calibration Information</translation>
    </message>
    <message>
        <source>量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>电压</source>
        <translation>Drive level</translation>
    </message>
    <message>
        <source>增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>校准时温度</source>
        <translation>Temperature at calibration</translation>
    </message>
    <message>
        <source>校准时间</source>
        <translation>Calibrated at</translation>
    </message>
    <message>
        <source>距今</source>
        <translation>Age</translation>
    </message>
    <message>
        <source>上次测量的漂移</source>
        <translation>Drift at last sweep</translation>
    </message>
    <message>
        <source>未测量</source>
        <translation>not measured</translation>
    </message>
    <message>
        <source>不到 1 分钟</source>
        <translation>under 1 minute</translation>
    </message>
    <message numerus="yes">
        <source>%n 分钟</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n 小时</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2</source>
        <comment>hours, then minutes</comment>
        <translation>%1 %2</translation>
    </message>
    <message numerus="yes">
        <source>%n 天</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message>
        <source>%1（可疑）</source>
        <translation>%1 (doubtful)</translation>
    </message>
    <message>
        <source>还没有校准过的量程。</source>
        <translation>No range has been calibrated yet.</translation>
    </message>
    <message numerus="yes">
        <source>共 %n 个已校准的量程。芯片温度比校准时变化 %1℃ 以上时，建议重新校准。</source>
        <translation>
            <numerusform>%n range calibrated. Calibrate again when the chip temperature has changed by more than %1℃ since calibration.</numerusform>
            <numerusform>%n ranges calibrated. Calibrate again when the chip temperature has changed by more than %1℃ since calibration.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>na::ui::ColourDialog</name>
    <message>
        <source>颜色设置</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>方格</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>阻抗水平线</source>
        <translation>|Z| zero</translation>
    </message>
    <message>
        <source>阻抗线</source>
        <translation>|Z| line</translation>
    </message>
    <message>
        <source>指针线</source>
        <translation>Cursor</translation>
    </message>
    <message>
        <source>相位水平线</source>
        <translation>Phase zero</translation>
    </message>
    <message>
        <source>相位线</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>na::ui::DeviceDialog</name>
    <message>
        <source>串口设备</source>
        <translation>Serial Devices</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>描述</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>制造商</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>USB 厂商:产品</source>
        <translation>USB vendor:product</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>COM%1：</source>
        <translation>COM%1:</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>没有找到串口设备。</source>
        <translation>No serial device found.</translation>
    </message>
    <message numerus="yes">
        <source>找到 %n 个串口设备。</source>
        <translation>
            <numerusform>%n serial device found.</numerusform>
            <numerusform>%n serial devices found.</numerusform>
        </translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
</context>
<context>
    <name>na::ui::DiscoveryWindow</name>
    <message>
        <source>无效的串口号！<byte value="xd"/>
错误代码：8002<byte value="xd"/>
错误原因：你的人品有问题。</source>
        <translation>Invalid port number!<byte value="xd"/>
Error code: 8002<byte value="xd"/>
Cause: no such serial port.</translation>
    </message>
    <message>
        <source>其它错误。错误号:%1</source>
        <translation>Other error. Error number: %1</translation>
    </message>
    <message>
        <source>COM1和COM2都已经被其他设备占用！请将网络分析以连接到您的电脑后，再启动该软件</source>
        <translation>COM1 and COM2 are both in use by other devices! Connect the network analyser to your computer, then start the program again.</translation>
    </message>
    <message>
        <source>在COM1和COM2口未发现设备。

退出该程序，请按“终止”；需要重试，请按“重试”；继续运行，按“忽略”</source>
        <translation>No instrument found on COM1 or COM2.

To quit the program, press Abort; to try again, press Retry; to go on, press Ignore.</translation>
    </message>
    <message>
        <source>打开串口错误！</source>
        <translation>Cannot open the serial port!</translation>
    </message>
    <message>
        <source>未发现设备</source>
        <translation>No Instrument Found</translation>
    </message>
    <message>
        <source>正在连接</source>
        <translation>Connecting</translation>
    </message>
    <message>
        <source>正在连接网络分析仪设备，请稍候……</source>
        <translation>Connecting to the analyser…</translation>
    </message>
    <message>
        <source>串口错误</source>
        <translation>Serial Port Error</translation>
    </message>
    <message>
        <source>串口状态</source>
        <translation>Serial Port Status</translation>
    </message>
</context>
<context>
    <name>na::ui::OptionsDialog</name>
    <message>
        <source>网络分析仪选项</source>
        <translation>Network Analyser Options</translation>
    </message>
    <message>
        <source>颜色</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>选择您喜欢的颜色</source>
        <translation>Choose the colours you like</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>为程序选择一个合适的并口</source>
        <translation>Choose a port for the program</translation>
    </message>
    <message>
        <source>窗口</source>
        <translation>Window</translation>
    </message>
    <message>
        <source>窗口设置</source>
        <translation>Window settings</translation>
    </message>
    <message>
        <source>其它</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>其它设置</source>
        <translation>Other settings</translation>
    </message>
    <message>
        <source>背景</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>方格线</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>阻抗零点线</source>
        <translation>|Z| zero</translation>
    </message>
    <message>
        <source>阻抗波形线</source>
        <translation>|Z| curve</translation>
    </message>
    <message>
        <source>指针线</source>
        <translation>Cursor</translation>
    </message>
    <message>
        <source>相位零点线</source>
        <translation>Phase zero</translation>
    </message>
    <message>
        <source>相位波形线</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>并口选择</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>总在最前面</source>
        <translation>Keep on top</translation>
    </message>
    <message>
        <source>启动时自动连接</source>
        <translation>Connect at start</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>下次启动时生效</source>
        <translation>From the next start</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>应用</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>na::ui::StandardsDialog</name>
    <message>
        <source>标准电阻</source>
        <translation>Standard Resistors</translation>
    </message>
    <message>
        <source>每个量程所用标准电阻的实际值。新的校准按此值进行；
已做的校准保留校准时的值。</source>
        <translation>The actual value of each range&apos;s standard resistor. New calibrations use it;
calibrations already made keep the value they were made with.</translation>
    </message>
    <message>
        <source>标称值 %1 Ω，可填 %2 到 %3 Ω。</source>
        <translation>Nominal %1 Ω; %2 to %3 Ω accepted.</translation>
    </message>
    <message>
        <source>%1：</source>
        <translation>%1:</translation>
    </message>
    <message>
        <source>Ω（%1 到 %2）</source>
        <translation>Ω (%1 to %2)</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>na::ui::SupportWindow</name>
    <message>
        <source>技术支持</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>技术或使用问题请发邮件至：
%1
或到网页上留言：
%2</source>
        <translation>Questions? Send e-mail to:
%1
or write on the web page:
%2</translation>
    </message>
</context>
<context>
    <name>na::ui::TestResultsWindow</name>
    <message>
        <source>阻抗模值</source>
        <translation>Impedance</translation>
    </message>
    <message>
        <source>相位</source>
        <translation>Phase</translation>
    </message>
    <message>
        <source>电阻</source>
        <translation>Resistance</translation>
    </message>
    <message>
        <source>电抗</source>
        <translation>Reactance</translation>
    </message>
    <message>
        <source>电感</source>
        <translation>Inductance</translation>
    </message>
    <message>
        <source>电容</source>
        <translation>Capacitance</translation>
    </message>
    <message>
        <source>品质因数</source>
        <translation>Quality factor</translation>
    </message>
    <message>
        <source>损耗因数</source>
        <translation>Dissipation factor</translation>
    </message>
    <message>
        <source>没有测量点</source>
        <translation>no points measured</translation>
    </message>
    <message>
        <source>不在扫频范围内</source>
        <translation>outside the sweep</translation>
    </message>
    <message>
        <source>无有效值</source>
        <translation>no valid value</translation>
    </message>
    <message>
        <source>%1（%2 处）</source>
        <translation>%1 (at %2)</translation>
    </message>
    <message>
        <source>合格</source>
        <translation>PASS</translation>
    </message>
    <message>
        <source>不合格</source>
        <translation>FAIL</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>INVALID</translation>
    </message>
    <message>
        <source>未设定限值</source>
        <translation>No limits set</translation>
    </message>
    <message>
        <source>等待测量</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>正在测量</source>
        <translation>Measuring</translation>
    </message>
    <message>
        <source>无结果</source>
        <translation>No result</translation>
    </message>
    <message>
        <source>测试结果</source>
        <translation>Test Results</translation>
    </message>
    <message>
        <source>计数</source>
        <translation>Counts</translation>
    </message>
    <message>
        <source>清零</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>把计数清零。</source>
        <translation>Set the counts back to zero.</translation>
    </message>
    <message>
        <source>限值</source>
        <translation>Limits</translation>
    </message>
    <message>
        <source>量</source>
        <translation>Quantity</translation>
    </message>
    <message>
        <source>位置</source>
        <translation>Where</translation>
    </message>
    <message>
        <source>范围</source>
        <translation>Bounds</translation>
    </message>
    <message>
        <source>测得值</source>
        <translation>Measured</translation>
    </message>
    <message>
        <source>限值在配置文件中设定。</source>
        <translation>Limits are set in the setup file.</translation>
    </message>
    <message>
        <source>请用“文件 → 打开配置”载入带限值的配置文件</source>
        <translation>Load a setup file with limits through File → Open Setup</translation>
    </message>
    <message>
        <source>请换一个量程再测</source>
        <translation>Choose another range and measure again</translation>
    </message>
    <message>
        <source>不在任何档内</source>
        <translation>In no bin</translation>
    </message>
    <message>
        <source>第 %1 档</source>
        <translation>Bin %1</translation>
    </message>
    <message>
        <source>本次测量已取消或失败</source>
        <translation>This measurement was cancelled or failed</translation>
    </message>
    <message>
        <source>已测 %1</source>
        <translation>Tested %1</translation>
    </message>
    <message>
        <source>合格 %1</source>
        <translation>Passed %1</translation>
    </message>
    <message>
        <source>不合格 %1</source>
        <translation>Failed %1</translation>
    </message>
    <message>
        <source>无效 %1</source>
        <translation>Invalid %1</translation>
    </message>
    <message>
        <source>第 %1 档 %2</source>
        <translation>Bin %1: %2</translation>
    </message>
    <message>
        <source>档外 %1</source>
        <translation>Outside bins: %1</translation>
    </message>
    <message>
        <source>&#x3000;</source>
        <comment>between the bins&apos; counts</comment>
        <translation>   </translation>
    </message>
    <message>
        <source>第 %1 档 ± %2%</source>
        <translation>bin %1 ± %2%</translation>
    </message>
    <message>
        <source>分档：%1 处 %2，标称 %3；%4</source>
        <translation>Bins: %2 at %1, nominal %3; %4</translation>
    </message>
    <message>
        <source>，</source>
        <comment>between the bins&apos; tolerances</comment>
        <translation>, </translation>
    </message>
</context>
</TS>
