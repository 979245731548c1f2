<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ControlStates</name>
    <message>
        <source>正在校准...</source>
        <translation>Calibrating...</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Calibrate</translation>
    </message>
</context>
<context>
    <name>MainWindowForm</name>
    <message>
        <source>波形显示区。上半部分显示阻抗的模值。下半部分显示阻抗的相位值。</source>
        <translation>Plot area. The upper half shows the impedance magnitude, the lower half its phase.</translation>
    </message>
    <message>
        <source>阻</source>
        <translation>|Z|</translation>
    </message>
    <message>
        <source>抗</source>
        <translation> </translation>
    </message>
    <message>
        <source>模</source>
        <translation> </translation>
    </message>
    <message>
        <source>相</source>
        <translation>θ</translation>
    </message>
    <message>
        <source>位</source>
        <translation> </translation>
    </message>
    <message>
        <source>起始频率。</source>
        <translation>Start frequency.</translation>
    </message>
    <message>
        <source>终止频率。</source>
        <translation>Stop frequency.</translation>
    </message>
    <message>
        <source>设定阻抗模值显示一格表示多少欧姆。</source>
        <translation>Sets how many ohms one division of the magnitude plot stands for.</translation>
    </message>
    <message>
        <source>选择一个合适的量程。被测量的阻抗模值必须在所选择量程的附近，否则测量误差会很大。校准时，必须使用列表中指定的标准电阻。</source>
        <translation>Choose a suitable range. The impedance magnitude measured must be near the range chosen, or the error is large. To calibrate, use the standard resistor named in the list.</translation>
    </message>
    <message>
        <source>选择合适的输出电压。注意电压太小的话容易受到干扰。</source>
        <translation>Choose a suitable output voltage. A low voltage picks up interference easily.</translation>
    </message>
    <message>
        <source>选择合适的输入增益。</source>
        <translation>Choose a suitable input gain.</translation>
    </message>
    <message>
        <source>欧/格</source>
        <translation>Ω/div</translation>
    </message>
    <message>
        <source>附近量程</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>输出电压</source>
        <translation>Drive</translation>
    </message>
    <message>
        <source>输入增益</source>
        <translation>Gain</translation>
    </message>
    <message>
        <source>起始频率(Hz)</source>
        <translation>Start (Hz)</translation>
    </message>
    <message>
        <source>步进频率(Hz)</source>
        <translation>Step (Hz)</translation>
    </message>
    <message>
        <source>建立周期</source>
        <translation>Settling</translation>
    </message>
    <message>
        <source>设定起始频率。单位为Hz。</source>
        <translation>Sets the start frequency, in Hz.</translation>
    </message>
    <message>
        <source>设定每点频率增量。</source>
        <translation>Sets the frequency step between points.</translation>
    </message>
    <message>
        <source>设定等待建立的周期数。范围为1-255。</source>
        <translation>Sets the number of settling cycles to wait, 1-255.</translation>
    </message>
    <message>
        <source>设定自动分析的时间间隔。单位为毫秒。</source>
        <translation>Sets the interval of the repeated sweep, in milliseconds.</translation>
    </message>
    <message>
        <source>自动分析(ms)</source>
        <translation>Repeat (ms)</translation>
    </message>
    <message>
        <source>设置是否自动分析。</source>
        <translation>Sets whether the sweep repeats by itself.</translation>
    </message>
    <message>
        <source>光标处</source>
        <translation>Cursor</translation>
    </message>
    <message>
        <source>频率(Hz)</source>
        <translation>Freq. (Hz)</translation>
    </message>
    <message>
        <source>阻抗(Ω)</source>
        <translation>|Z| (Ω)</translation>
    </message>
    <message>
        <source>相位(°)</source>
        <translation>Phase (°)</translation>
    </message>
    <message>
        <source>容性(pF)</source>
        <translation>C (pF)</translation>
    </message>
    <message>
        <source>显示当前指针所指的阻抗的容性值或感性值。在测量纯电容或纯电感时，可直接读出电容或电感值（结果不是太准，用谐振法会比较准）。</source>
        <translation>Shows the capacitance or inductance of the impedance at the cursor. For a pure capacitor or inductor it reads the value directly (not very accurate; the resonance method is better).</translation>
    </message>
    <message>
        <source>显示当前指针所指的频率值。单位为Hz。</source>
        <translation>Shows the frequency at the cursor, in Hz.</translation>
    </message>
    <message>
        <source>显示当前指针所指的阻抗的模值。单位为Ω。</source>
        <translation>Shows the impedance magnitude at the cursor, in Ω.</translation>
    </message>
    <message>
        <source>显示当前指针所指的阻抗的相位值。单位为角度。</source>
        <translation>Shows the impedance phase at the cursor, in degrees.</translation>
    </message>
    <message>
        <source>显示当前指针所指的阻抗的复阻抗值。</source>
        <translation>Shows the complex impedance at the cursor.</translation>
    </message>
    <message>
        <source>开始校准</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>网络分析仪在使用之前必须进行校准。否则测量结果是不正确的。校准时在被测试端连接标准电阻，然后按下开始校准按钮进行校准。</source>
        <translation>The network analyser must be calibrated before use, or its results are wrong. To calibrate, connect the standard resistor to the test terminals and press Calibrate.</translation>
    </message>
    <message>
        <source>开始分析</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>开始对被测网络进行分析。</source>
        <translation>Starts the sweep of the network under test.</translation>
    </message>
    <message>
        <source>取消分析</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消本次分析。</source>
        <translation>Cancels this sweep.</translation>
    </message>
    <message>
        <source>捕捉图片</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>将波形显示区捕捉下来，波形图必须捕捉之后才能保存。</source>
        <translation>Captures the plot area; the plot must be captured before it can be saved.</translation>
    </message>
    <message>
        <source>保存图片</source>
        <translation>Save Image</translation>
    </message>
    <message>
        <source>将捕捉的图片保存下来。</source>
        <translation>Saves the captured image.</translation>
    </message>
    <message>
        <source>计算电感电容</source>
        <translation>Calculate L/C</translation>
    </message>
    <message>
        <source>根据谐振法计算电感和电容值。绝对幅度不容易测量，但是谐振点却容易测量，这样结果比直接用幅度计算准确。</source>
        <translation>Calculates an inductance or capacitance by the resonance method. The absolute magnitude is hard to measure but the resonance point is easy, so this is more accurate than using the magnitude.</translation>
    </message>
    <message>
        <source>拖动此滚动条可移动指针，选择一个合适的点。注意在读右边光标处的值之前，要先移动该滑块。</source>
        <translation>Drag this slider to move the cursor to a suitable point. Move the slider before reading the cursor values on the right.</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>打开(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>设置(&amp;S)</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>颜色(&amp;C)...</source>
        <translation>&amp;Colours...</translation>
    </message>
    <message>
        <source>串口(&amp;S)</source>
        <translation>&amp;Serial Port</translation>
    </message>
    <message>
        <source>选择设备(&amp;D)...</source>
        <translation>Select &amp;Device...</translation>
    </message>
    <message>
        <source>工具(&amp;T)</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>选项(&amp;O)...</source>
        <translation>&amp;Options...</translation>
    </message>
    <message>
        <source>连接测试(&amp;C)</source>
        <translation>&amp;Connection Test</translation>
    </message>
    <message>
        <source>校准信息(&amp;I)...</source>
        <translation>Calibration &amp;Info...</translation>
    </message>
    <message>
        <source>测试结果(&amp;T)...</source>
        <translation>&amp;Test Results...</translation>
    </message>
    <message>
        <source>标准电阻(&amp;R)...</source>
        <translation>Standard &amp;Resistors...</translation>
    </message>
    <message>
        <source>平均次数(&amp;A)</source>
        <translation>&amp;Averaging</translation>
    </message>
    <message>
        <source>开路补偿(&amp;O)...</source>
        <translation>&amp;Open Compensation...</translation>
    </message>
    <message>
        <source>使用开路补偿</source>
        <translation>Use Open Compensation</translation>
    </message>
    <message>
        <source>清除开路补偿</source>
        <translation>Clear Open Compensation</translation>
    </message>
    <message>
        <source>搜索幅度最大值(&amp;P)</source>
        <translation>&amp;Peak Search: Maximum</translation>
    </message>
    <message>
        <source>搜索幅度最小值(&amp;M)</source>
        <translation>Peak Search: &amp;Minimum</translation>
    </message>
    <message>
        <source>电路分析(&amp;A)...</source>
        <translation>Circuit &amp;Analysis...</translation>
    </message>
    <message>
        <source>设为参考曲线(&amp;R)</source>
        <translation>Set as &amp;Reference Curve</translation>
    </message>
    <message>
        <source>清除参考曲线</source>
        <translation>Clear Reference Curve</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>关于(&amp;A)...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>技术支持...</source>
        <translation>Technical Support...</translation>
    </message>
</context>
<context>
    <name>ResonanceCalculator</name>
    <message>
        <source>输入错误！</source>
        <translation>Invalid input!</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>    利用谐振法测量电感或者电容值。当输入值为电感时，计算结果为电容值；当输入值为电容时，计算结果为电感值。请输入电感或者电容的值</source>
        <translation>    Measures an inductance or a capacitance by resonance at the cursor&apos;s frequency. Enter an inductance to get the capacitance, or a capacitance to get the inductance. Enter the inductance or capacitance:</translation>
    </message>
    <message>
        <source>输入</source>
        <translation>Input</translation>
    </message>
    <message>
        <source>计算结果为： %1</source>
        <translation>Result: %1</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
</context>
<context>
    <name>na::ui::FileActions</name>
    <message>
        <source>校准文件 (*.json)</source>
        <translation>Calibration files (*.json)</translation>
    </message>
    <message>
        <source>配置文件 (*.json)</source>
        <translation>Setup files (*.json)</translation>
    </message>
    <message>
        <source>导出数据(&amp;E)...</source>
        <translation>&amp;Export Data...</translation>
    </message>
    <message>
        <source>保存校准(&amp;S)...</source>
        <translation>&amp;Save Calibration...</translation>
    </message>
    <message>
        <source>载入校准(&amp;L)...</source>
        <translation>&amp;Load Calibration...</translation>
    </message>
    <message>
        <source>记住校准(&amp;R)</source>
        <translation>&amp;Remember Calibration</translation>
    </message>
    <message>
        <source>打开配置(&amp;P)...</source>
        <translation>O&amp;pen Setup...</translation>
    </message>
    <message>
        <source>保存配置(&amp;V)...</source>
        <translation>Sa&amp;ve Setup...</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>Touchstone 文件 (*.s1p)</source>
        <translation>Touchstone files (*.s1p)</translation>
    </message>
    <message>
        <source>JSON 文件 (*.json)</source>
        <translation>JSON files (*.json)</translation>
    </message>
    <message>
        <source>无法写入文件“%1”：%2</source>
        <translation>Cannot write the file “%1”: %2</translation>
    </message>
    <message numerus="yes">
        <source>已载入 %n 组校准，频率已按文件设定</source>
        <translation>
            <numerusform>Loaded %n calibration; frequencies set from the file</numerusform>
            <numerusform>Loaded %n calibrations; frequencies set from the file</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已载入 %n 组校准</source>
        <translation>
            <numerusform>Loaded %n calibration</numerusform>
            <numerusform>Loaded %n calibrations</numerusform>
        </translation>
    </message>
    <message>
        <source>测量数据</source>
        <translation>measurement</translation>
    </message>
    <message>
        <source>校准.json</source>
        <translation>calibration.json</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message numerus="yes">
        <source>已打开配置 %1，载入 %n 组校准</source>
        <translation>
            <numerusform>Opened setup %1, loaded %n calibration</numerusform>
            <numerusform>Opened setup %1, loaded %n calibrations</numerusform>
        </translation>
    </message>
    <message>
        <source>已打开配置 %1</source>
        <translation>Opened setup %1</translation>
    </message>
    <message>
        <source>已保存配置 %1</source>
        <translation>Saved setup %1</translation>
    </message>
    <message>
        <source>配置.json</source>
        <translation>setup.json</translation>
    </message>
    <message>
        <source>保存文件时发生错误</source>
        <translation>An error occurred while saving the file</translation>
    </message>
</context>
<context>
    <name>na::ui::MainWindow</name>
    <message>
        <source>网络分析仪 —— 阻抗分析与谐振测量</source>
        <translation>Network Analyser — Impedance Analysis and Resonance Measurement</translation>
    </message>
    <message>
        <source>屏幕太小，窗口无法完整显示</source>
        <translation>The screen is too small to show the whole window</translation>
    </message>
    <message>
        <source>网络分析仪——开路补偿</source>
        <translation>Network Analyser — Open Compensation</translation>
    </message>
    <message>
        <source>请让夹具开路，不接任何元件，然后按下确定键开始测量开路。<byte value="xd"/>
如果取消本次开路补偿，请按取消。</source>
        <translation>Leave the fixture open, with no component connected, then press OK to measure the open circuit.<byte value="xd"/>
To cancel this open compensation, press Cancel.</translation>
    </message>
    <message>
        <source>该量程还未校准。请先校准，再做开路补偿。</source>
        <translation>This range is not calibrated yet. Calibrate it first, then do the open compensation.</translation>
    </message>
    <message>
        <source>平均 %1/%2</source>
        <translation>Averaging %1/%2</translation>
    </message>
    <message>
        <source>平均次数未能保存，本次运行有效：%1 不可写。</source>
        <translation>The averaging could not be saved and holds for this run only: %1 is not writable.</translation>
    </message>
    <message>
        <source>开路补偿已存储</source>
        <translation>Open compensation stored</translation>
    </message>
    <message numerus="yes">
        <source>开路补偿已存储，%n 个点超出量程，不作补偿</source>
        <translation>
            <numerusform>Open compensation stored; %n point beyond the range is not compensated</numerusform>
            <numerusform>Open compensation stored; %n points beyond the range are not compensated</numerusform>
        </translation>
    </message>
    <message>
        <source>开路补偿已清除</source>
        <translation>Open compensation cleared</translation>
    </message>
</context>
<context>
    <name>na::ui::ParameterEntry</name>
    <message>
        <source>数值太大。</source>
        <translation>The value is too large.</translation>
    </message>
    <message>
        <source>数值太小。</source>
        <translation>The value is too small.</translation>
    </message>
</context>
<context>
    <name>na::ui::PlotSnapshot</name>
    <message>
        <source>保存文件时发生错误：“%1”</source>
        <translation>An error occurred while saving the file “%1”</translation>
    </message>
    <message>
        <source>保存文件时发生错误：“%1”（%2）</source>
        <translation>An error occurred while saving the file “%1” (%2)</translation>
    </message>
    <message>
        <source>位图(*.bmp)</source>
        <translation>Bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>PNG 图像(*.png)</source>
        <translation>PNG image (*.png)</translation>
    </message>
    <message>
        <source>波形图</source>
        <translation>plot</translation>
    </message>
</context>
<context>
    <name>na::ui::PortMenu</name>
    <message>
        <source>COM1口已经被其它设备占用！只能用COM2口。</source>
        <translation>COM1 is in use by another device! Only COM2 can be used.</translation>
    </message>
    <message>
        <source>COM2口已被其它设备占用！只能用COM1口。</source>
        <translation>COM2 is in use by another device! Only COM1 can be used.</translation>
    </message>
    <message>
        <source>打开串口遇到一个错误。 </source>
        <translation>An error occurred opening the serial port. </translation>
    </message>
    <message>
        <source>打开串口遇到一个错误。</source>
        <translation>An error occurred opening the serial port.</translation>
    </message>
    <message>
        <source>打开串口遇到一个错误！  </source>
        <translation>An error occurred opening the serial port!  </translation>
    </message>
    <message>
        <source>打开串口遇到一个错误</source>
        <translation>An error occurred opening the serial port</translation>
    </message>
    <message>
        <source>      设备已连接 

当前通信端口：COM%1</source>
        <translation>      Device connected 

Port in use: COM%1</translation>
    </message>
    <message>
        <source>网络分析仪连接状态</source>
        <translation>Network Analyser Connection Status</translation>
    </message>
    <message>
        <source>设备已连接在COM%1口</source>
        <translation>Device connected on COM%1</translation>
    </message>
    <message>
        <source>在COM%1口未发现设备</source>
        <translation>No device found on COM%1</translation>
    </message>
    <message>
        <source>设备连接状态</source>
        <translation>Device connection status</translation>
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
    <name>na::ui::StatusBarPresenter</name>
    <message>
        <source>连接状态</source>
        <translation>Connection status</translation>
    </message>
    <message>
        <source>设备连接状态</source>
        <translation>Device connection status</translation>
    </message>
    <message>
        <source>系统温度</source>
        <translation>System temperature</translation>
    </message>
    <message>
        <source>系统时间</source>
        <translation>System time</translation>
    </message>
</context>
<context>
    <name>na::ui::SweepFlow</name>
    <message>
        <source>网络分析仪——量程未校准</source>
        <translation>Network Analyser — Range Not Calibrated</translation>
    </message>
    <message>
        <source>该量程还未校准，是否进行校准？<byte value="xd"/>
要校准请按“确定”，继续分析请按“取消”。</source>
        <translation>This range is not calibrated yet. Calibrate it?<byte value="xd"/>
To calibrate, press OK; to sweep anyway, press Cancel.</translation>
    </message>
    <message>
        <source>网络分析仪——确认标准电阻是否连接</source>
        <translation>Network Analyser — Is the Standard Resistor Connected?</translation>
    </message>
    <message>
        <source>请接上%1标准电阻，然后按下确定键开始校准。<byte value="xd"/>
如果取消本次校准，请按取消。</source>
        <translation>Connect the %1 standard resistor, then press OK to calibrate.<byte value="xd"/>
To cancel this calibration, press Cancel.</translation>
    </message>
    <message>
        <source>设备已断开</source>
        <translation>Device disconnected</translation>
    </message>
    <message>
        <source>数值太大。</source>
        <translation>The value is too large.</translation>
    </message>
</context>
</TS>
