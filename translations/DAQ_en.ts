<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AboutUs</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>有线数据采集软件</source>
        <translation>Wired Data Acquisition Software</translation>
    </message>
    <message>
        <source>版本：V1.0</source>
        <translation>Version: V1.0</translation>
    </message>
    <message>
        <source>© Tovrel 开发组</source>
        <translation>© The Tovrel developers</translation>
    </message>
    <message>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <source>版本：</source>
        <translation>Version: </translation>
    </message>
</context>
<context>
    <name>AcquisitionDevice</name>
    <message>
        <source>设备列表</source>
        <translation>Device list</translation>
    </message>
    <message>
        <source>采集设备设置</source>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>设备型号：</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>序列号：</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>扫描间隔：</source>
        <translation>Scan interval:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>采集速率：</source>
        <translation>Rate:</translation>
    </message>
    <message>
        <source>通讯方式：</source>
        <translation>Connection:</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>设备名：</source>
        <translation>Device name:</translation>
    </message>
    <message>
        <source>端口号：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>IP地址：</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>连接状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>设备型号</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>扫描间隔</source>
        <translation>Scan interval</translation>
    </message>
    <message>
        <source>采集速率</source>
        <translation>Rate</translation>
    </message>
    <message>
        <source>通讯类型</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>通讯参数1</source>
        <translation>Parameter 1</translation>
    </message>
    <message>
        <source>通讯参数2</source>
        <translation>Parameter 2</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>当前型号不支持！</source>
        <translation>This model is not supported!</translation>
    </message>
    <message>
        <source>请先输入序列号！</source>
        <translation>Please enter the serial number first!</translation>
    </message>
    <message>
        <source>请检查输入的参数是否合规！</source>
        <translation>Please check that the parameters entered are valid!</translation>
    </message>
    <message>
        <source>数据保存失败！</source>
        <translation>Saving the data failed!</translation>
    </message>
    <message>
        <source>数据保存成功！</source>
        <translation>Data saved.</translation>
    </message>
    <message>
        <source>请先选择需要删除的文件！</source>
        <translation>Please choose the device to delete first!</translation>
    </message>
    <message>
        <source>：是否删除?</source>
        <translation>: delete?</translation>
    </message>
    <message>
        <source>删除数据失败！</source>
        <translation>Deleting the data failed!</translation>
    </message>
    <message>
        <source>连接信息错误！</source>
        <translation>Connection information is wrong!</translation>
    </message>
    <message>
        <source>通道信息获取中，请稍等...</source>
        <translation>Reading channel information, please wait...</translation>
    </message>
    <message>
        <source>同步设备时间失败！</source>
        <translation>Failed to synchronise the device time!</translation>
    </message>
    <message>
        <source>获取通道信息失败！</source>
        <translation>Failed to read the channel information!</translation>
    </message>
    <message>
        <source>采集间隔最小需要设置为：</source>
        <translation>The scan interval must be at least: </translation>
    </message>
    <message>
        <source>设备连接失败！</source>
        <translation>Device connection failed!</translation>
    </message>
    <message>
        <source>通道设置失败,请退出重试!</source>
        <translation>Channel set-up failed, please close and retry!</translation>
    </message>
    <message>
        <source>获取通道数据失败,请退出重试!</source>
        <translation>Failed to read channel data, please close and retry!</translation>
    </message>
    <message>
        <source>通道数不匹配！</source>
        <translation>Channel count does not match!</translation>
    </message>
    <message>
        <source>序列号%1已保存为型号%2，是否改为型号%3？</source>
        <translation>Serial %1 is stored as model %2. Change it to model %3?</translation>
    </message>
    <message>
        <source>测试未进行</source>
        <translation>The test was not run</translation>
    </message>
</context>
<context>
    <name>AcquisitionSet</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>采集器设置</source>
        <translation>Logger settings</translation>
    </message>
    <message>
        <source>设备连接</source>
        <translation>Device connection</translation>
    </message>
    <message>
        <source>波特率测试</source>
        <translation>Baud rate test</translation>
    </message>
    <message>
        <source>连接</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>设备型号：</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>串口号：</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>IP地址：</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>端口号：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>序列号：</source>
        <translation>Serial number:</translation>
    </message>
    <message>
        <source>硬件版本：</source>
        <translation>Hardware version:</translation>
    </message>
    <message>
        <source>模块地址：</source>
        <translation>Module address:</translation>
    </message>
    <message>
        <source>串口波特率：</source>
        <translation>Serial baud rate:</translation>
    </message>
    <message>
        <source>子网掩码：</source>
        <translation>Subnet mask:</translation>
    </message>
    <message>
        <source>端口地址：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>滤波次数：</source>
        <translation>Filter count:</translation>
    </message>
    <message>
        <source>请先连接设备！</source>
        <translation>Please connect the device first!</translation>
    </message>
    <message>
        <source>参数获取中，请稍等...</source>
        <translation>Reading settings, please wait...</translation>
    </message>
    <message>
        <source>设备连接成功！</source>
        <translation>Device connected!</translation>
    </message>
    <message>
        <source>设备连接失败,请退出重试！</source>
        <translation>Device connection failed, please close and retry!</translation>
    </message>
    <message>
        <source>数据获取失败,请退出重试!</source>
        <translation>Failed to read data, please close and retry!</translation>
    </message>
    <message>
        <source>设备断开成功！</source>
        <translation>Device disconnected!</translation>
    </message>
    <message>
        <source>设备断开失败,请退出重试！</source>
        <translation>Failed to disconnect the device, please close and retry!</translation>
    </message>
    <message>
        <source>参数设置中，请稍等...</source>
        <translation>Writing settings, please wait...</translation>
    </message>
    <message>
        <source>设置成功！</source>
        <translation>Set successfully!</translation>
    </message>
    <message>
        <source>测试中，请稍等...</source>
        <translation>Testing, please wait...</translation>
    </message>
    <message>
        <source>测试失败！</source>
        <translation>Test failed!</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>测试成功。</source>
        <translation>Test succeeded.</translation>
    </message>
    <message>
        <source>请先关闭设备！</source>
        <translation>Please disconnect the device first!</translation>
    </message>
</context>
<context>
    <name>AcquisitionTemp</name>
    <message>
        <source>通道确认</source>
        <translation>Channel confirmation</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>数据</source>
        <translation>Data</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>AlarmCheck</name>
    <message>
        <source>下限通知</source>
        <translation>Low limit notice</translation>
    </message>
    <message>
        <source> 低于下限:</source>
        <translation> below low limit:</translation>
    </message>
    <message>
        <source>上限通知</source>
        <translation>High limit notice</translation>
    </message>
    <message>
        <source> 高于上限:</source>
        <translation> above high limit:</translation>
    </message>
    <message>
        <source>异常通知</source>
        <translation>Alarm notice</translation>
    </message>
</context>
<context>
    <name>Calibration</name>
    <message>
        <source>通道序号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>通道类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>通道功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>接线线制</source>
        <translation>Wiring</translation>
    </message>
    <message>
        <source>校准标准</source>
        <translation>Reference values</translation>
    </message>
    <message>
        <source>校准数据</source>
        <translation>Logger readings</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>查看项目</source>
        <translation>View project</translation>
    </message>
    <message>
        <source>重新计算</source>
        <translation>Recalculate</translation>
    </message>
    <message>
        <source>删除项目</source>
        <translation>Delete project</translation>
    </message>
    <message>
        <source>继续校准</source>
        <translation>Continue calibration</translation>
    </message>
    <message>
        <source>Ini导出</source>
        <translation>Export INI</translation>
    </message>
    <message>
        <source>校准设置</source>
        <translation>Calibration settings</translation>
    </message>
    <message>
        <source>通信设置</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>校准</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>采集设备：</source>
        <translation>Logger:</translation>
    </message>
    <message>
        <source>温场：</source>
        <translation>Field:</translation>
    </message>
    <message>
        <source>标准：</source>
        <translation>Standard:</translation>
    </message>
    <message>
        <source>校准记录</source>
        <translation>Calibration records</translation>
    </message>
    <message>
        <source>当前标准无需设置通信信息!</source>
        <translation>This standard needs no connection settings!</translation>
    </message>
    <message>
        <source>温场未连接!</source>
        <translation>The temperature field is not connected!</translation>
    </message>
    <message>
        <source>标准未连接!</source>
        <translation>The standard is not connected!</translation>
    </message>
    <message>
        <source>当前温场不支持标准手动采集!</source>
        <translation>This temperature field cannot be used with manually entered reference values!</translation>
    </message>
    <message>
        <source>未选择采集器!</source>
        <translation>No logger selected!</translation>
    </message>
    <message>
        <source>项目信息异常!</source>
        <translation>The project information is invalid!</translation>
    </message>
    <message>
        <source>选择的采集器未连接!</source>
        <translation>The project's logger is not connected!</translation>
    </message>
    <message>
        <source>项目列表</source>
        <translation>Projects</translation>
    </message>
    <message>
        <source>数据库保存数据失败！</source>
        <translation>Saving to the database failed!</translation>
    </message>
    <message>
        <source>请先选择需要删除的项目!</source>
        <translation>Please select the project to delete first!</translation>
    </message>
    <message>
        <source>删除数据失败!</source>
        <translation>Deleting the data failed!</translation>
    </message>
    <message>
        <source>请先选择需要导出的通道!</source>
        <translation>Please select the channels to export first!</translation>
    </message>
    <message>
        <source>保存文件</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>数据导出成功！</source>
        <translation>Data exported successfully!</translation>
    </message>
    <message>
        <source>数据导出失败！</source>
        <translation>Exporting the data failed!</translation>
    </message>
    <message>
        <source>删除项目“%1”？</source>
        <translation>Delete project "%1"?</translation>
    </message>
    <message>
        <source>以下通道的校准数据无法拟合，未导出：%1</source>
        <translation>The calibration data of these channels cannot be fitted and were not exported: %1</translation>
    </message>
    <message>
        <source>所选通道都没有可导出的校准系数！</source>
        <translation>None of the selected channels has calibration coefficients to export!</translation>
    </message>
    <message>
        <source>校准未开始</source>
        <translation>The calibration was not started</translation>
    </message>
</context>
<context>
    <name>CalibrationChannel</name>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>通道编号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>通道类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>通道功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>接线线制</source>
        <translation>Wiring</translation>
    </message>
    <message>
        <source>通道校准</source>
        <translation>Channel calibration</translation>
    </message>
    <message>
        <source>通道信息</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>校准参数</source>
        <translation>Calibration parameters</translation>
    </message>
    <message>
        <source>温度点：</source>
        <translation>Temperature points:</translation>
    </message>
    <message>
        <source>稳定延迟：</source>
        <translation>Stable delay:</translation>
    </message>
    <message>
        <source>校准信息</source>
        <translation>Calibration information</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>采集器</source>
        <translation>Logger</translation>
    </message>
    <message>
        <source>型号:</source>
        <translation>Model:</translation>
    </message>
    <message>
        <source>序列号:</source>
        <translation>Serial:</translation>
    </message>
    <message>
        <source>采集速率:</source>
        <translation>Rate:</translation>
    </message>
    <message>
        <source>通信方式:</source>
        <translation>Connection:</translation>
    </message>
    <message>
        <source>温场</source>
        <translation>Temperature field</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>校准需求</source>
        <translation>Calibration requirements</translation>
    </message>
    <message>
        <source>只支持热敏电阻 R(T)/T(R)、铂电阻 CVD/ITS90 校准</source>
        <translation>Only thermistor R(T)/T(R) and platinum CVD/ITS90 channels can be calibrated</translation>
    </message>
    <message>
        <source>R(T)/T(R)校准不能少于4个温度点</source>
        <translation>R(T)/T(R) calibration needs at least 4 temperature points</translation>
    </message>
    <message>
        <source>CVD校准不能少于3个温度点</source>
        <translation>CVD calibration needs at least 3 temperature points</translation>
    </message>
    <message>
        <source>ITS90校准必须为3个或5个温度点，3个温度点为1个0℃、2个正温/2个负温，</source>
        <translation>ITS90 calibration needs 3 or 5 temperature points: 3 points are one at 0 ℃ and two above or two below it, </translation>
    </message>
    <message>
        <source>5个温度点为1个0℃、2个正温、2个负温</source>
        <translation>5 points are one at 0 ℃, two above and two below it</translation>
    </message>
    <message>
        <source>参数获取成功！</source>
        <translation>Parameters read successfully!</translation>
    </message>
    <message>
        <source>参数获取失败！</source>
        <translation>Reading the parameters failed!</translation>
    </message>
    <message>
        <source>参数获取中，请稍等...</source>
        <translation>Reading the parameters, please wait...</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>取消全选</source>
        <translation>Deselect all</translation>
    </message>
    <message>
        <source>请先选择通道！</source>
        <translation>Please select channels first!</translation>
    </message>
    <message>
        <source>稳定延时未设置！</source>
        <translation>The stable delay is not set!</translation>
    </message>
    <message>
        <source>校准温度未设置！</source>
        <translation>The calibration temperatures are not set!</translation>
    </message>
    <message>
        <source>温度点%1的“%2”不是数字！</source>
        <translation>Temperature point %1: "%2" is not a number!</translation>
    </message>
    <message>
        <source>稳定延迟“%1”不是整数分钟！</source>
        <translation>The stable delay "%1" is not a whole number of minutes!</translation>
    </message>
    <message>
        <source>稳定延迟“%1”不能小于 0 分钟！</source>
        <translation>The stable delay "%1" must be 0 minutes or more!</translation>
    </message>
</context>
<context>
    <name>CalibrationRecovery</name>
    <message>
        <source>采集器 %1（序列号 %2）</source>
        <translation>logger %1 (serial number %2)</translation>
    </message>
    <message>
        <source>%1 的上次校准未正常结束，但数据库中保存的校准前设置已损坏，无法恢复，请检查采集器的通道设置和系数。
删除这份记录后才能再次校准该采集器。是否删除？</source>
        <translation>The last calibration of %1 did not end normally, but the settings saved in the database from before it are damaged and cannot be restored. Please check the logger's channel settings and coefficients.
The logger can be calibrated again only once this record is deleted. Delete it?</translation>
    </message>
    <message>
        <source>正在恢复采集器校准前的设置...</source>
        <translation>Restoring the logger's settings from before the calibration...</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>采集器的通道设置和系数已恢复。</source>
        <translation>The logger's channel settings and coefficients have been restored.</translation>
    </message>
    <message>
        <source>采集器的通道设置和系数已恢复，但：</source>
        <translation>The logger's channel settings and coefficients have been restored, but:</translation>
    </message>
    <message>
        <source>校准中断</source>
        <translation>Calibration interrupted</translation>
    </message>
    <message>
        <source>%1 的上次校准未正常结束，但数据库中保存的校准记录已部分损坏（校准项目和进度无法读出），采集器的通道可能仍是校准时的设置。</source>
        <translation>The last calibration of %1 did not end normally, and its record in the database is partly damaged (its project and progress cannot be read): the logger's channels may still have the calibration's settings.</translation>
    </message>
    <message>
        <source>%1 的上次校准（项目 %2）已结束，但采集器未能全部恢复为校准前的通道设置和系数。</source>
        <translation>The last calibration of %1 (project %2) ended, but the logger did not take back all of its channel settings and coefficients from before the calibration.</translation>
    </message>
    <message numerus="yes">
        <source>%1 的上次校准（项目 %2）在写回系数时中断：采集器中通道 %3 的系数可能与数据库记录的不同，其他通道可能仍是校准时的设置。</source>
        <translation>
            <numerusform>The last calibration of %1 (project %2) was interrupted while the coefficients were being written back: the coefficients of channel %3 in the logger may differ from those the database records, and the other channels may still have the calibration's settings.</numerusform>
            <numerusform>The last calibration of %1 (project %2) was interrupted while the coefficients were being written back: the coefficients of channels %3 in the logger may differ from those the database records, and the other channels may still have the calibration's settings.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 的上次校准（项目 %2）未正常结束，采集器的通道可能仍是校准时的设置（通道关闭、系数为0）。</source>
        <translation>The last calibration of %1 (project %2) did not end normally: the logger's channels may still have the calibration's settings (channels closed, coefficients at 0).</translation>
    </message>
    <message numerus="yes">
        <source>通道 %1 校准前保存的记录已损坏，无法恢复，请另行检查它们的设置和系数。</source>
        <translation>
            <numerusform>The record kept of channel %1 from before the calibration is damaged and cannot be restored: check its settings and coefficients by hand.</numerusform>
            <numerusform>The records kept of channels %1 from before the calibration are damaged and cannot be restored: check their settings and coefficients by hand.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>是否现在恢复采集器校准前的通道设置和系数，并给通道 %1 写入数据库记录的系数？</source>
        <translation>
            <numerusform>Restore the logger's channel settings and coefficients from before the calibration now, and write the recorded coefficients to channel %1?</numerusform>
            <numerusform>Restore the logger's channel settings and coefficients from before the calibration now, and write the recorded coefficients to channels %1?</numerusform>
        </translation>
    </message>
    <message>
        <source>是否现在恢复采集器校准前的通道设置和系数？</source>
        <translation>Restore the logger's channel settings and coefficients from before the calibration now?</translation>
    </message>
    <message>
        <source>稍后再试：保留校准前的设置，下次打开该采集器时再次询问。
放弃恢复：删除保存的校准前设置，继续使用该采集器，请自行检查上述通道。</source>
        <translation>Try later: keep the settings from before the calibration and ask again the next time the logger is opened.
Give up restoring: delete the saved settings and go on using the logger; check the channels above yourself.</translation>
    </message>
    <message>
        <source>%1：%2 上次校准前的通道设置和系数尚未恢复，在恢复之前打开它会使保存的校准前设置失效。请先恢复（恢复失败时可以选择放弃恢复）。</source>
        <translation>%1: %2 has not yet been given back its channel settings and coefficients from before its last calibration, and opening it before then would make the saved settings worthless. Restore them first (should restoring fail, you can choose to give it up).</translation>
    </message>
    <message>
        <source>%1：%2 上次校准前的通道设置和系数未能恢复，已保留，下次打开该采集器时将再次询问。</source>
        <translation>%1: %2 could not be given back its channel settings and coefficients from before its last calibration; they are kept, and you will be asked again the next time the logger is opened.</translation>
    </message>
    <message>
        <source>稍后再试</source>
        <translation>Try later</translation>
    </message>
    <message>
        <source>放弃恢复</source>
        <translation>Give up restoring</translation>
    </message>
    <message>
        <source>校准已结束，采集器尚未恢复</source>
        <translation>Calibration ended, logger not yet restored</translation>
    </message>
    <message numerus="yes">
        <source>校准前保存的记录中有 %n 条已损坏，无法确定是哪个通道的，请检查采集器所有通道的设置和系数。</source>
        <translation>
            <numerusform>One record kept from before the calibration is damaged and cannot be told to belong to any channel: check the settings and coefficients of all the logger's channels.</numerusform>
            <numerusform>%n records kept from before the calibration are damaged and cannot be told to belong to any channel: check the settings and coefficients of all the logger's channels.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 的上次校准（项目 %2）已结束，但采集器未能全部恢复为校准前的通道设置和系数，而数据库中保存的校准前设置已损坏，无法恢复，请检查采集器的通道设置和系数。
删除这份记录后才能再次校准该采集器。是否删除？</source>
        <translation>The last calibration of %1 (project %2) ended, but the logger did not take back all of its channel settings and coefficients from before the calibration, and the settings saved in the database from before it are damaged and cannot be restored. Please check the logger's channel settings and coefficients.
The logger can be calibrated again only once this record is deleted. Delete it?</translation>
    </message>
    <message>
        <source>%1 未能全部恢复为校准前的通道设置和系数：</source>
        <translation>Not all of the channel settings and coefficients from before the calibration could be restored to %1:</translation>
    </message>
    <message numerus="yes">
        <source>通道 %1 可能仍与校准前不同。</source>
        <translation>
            <numerusform>Channel %1 may still differ from before.</numerusform>
            <numerusform>Channels %1 may still differ from before.</numerusform>
        </translation>
    </message>
    <message>
        <source>已放弃恢复，保存的校准前设置已删除。%1 的通道可能仍是校准时的设置。</source>
        <translation>Restoring was given up and the saved settings from before the calibration were deleted. The channels of %1 may still have the calibration's settings.</translation>
    </message>
    <message numerus="yes">
        <source>已放弃恢复，保存的校准前设置已删除。%1 的通道 %2 可能仍是校准时的设置。</source>
        <translation>
            <numerusform>Restoring was given up and the saved settings from before the calibration were deleted. Channel %2 of %1 may still have the calibration's settings.</numerusform>
            <numerusform>Restoring was given up and the saved settings from before the calibration were deleted. Channels %2 of %1 may still have the calibration's settings.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1：%2 上次校准前保存的记录已损坏，无法恢复；删除这份记录之后才能打开该采集器。再次打开时在询问中选“是”删除记录，然后请检查采集器的通道设置和系数。</source>
        <translation>%1: the record kept of %2 from before its last calibration is damaged and cannot be restored; the logger cannot be opened until the record is deleted. Answer "Yes" when asked again to delete it, then check the logger's channel settings and coefficients.</translation>
    </message>
    <message>
        <source>%1：%2 上次校准前保存的记录已损坏，但未能删除，下次打开该采集器时将再次询问。</source>
        <translation>%1: the record kept of %2 from before its last calibration is damaged but could not be deleted; you will be asked again the next time the logger is opened.</translation>
    </message>
    <message>
        <source>校准时未校准的通道被关闭、系数清零；恢复未完成的通道可能仍然关闭，关闭的通道不会出现在校准的通道列表中。请在设备管理的“通道设置”中检查并重新设置这些通道。</source>
        <translation>The calibration closed the channels it did not calibrate and cleared their coefficients; channels not fully restored may still be closed, and closed channels do not appear in a calibration's channel list. Check these channels and set them again in "Channel set-up" on the Devices page.</translation>
    </message>
</context>
<context>
    <name>CalibrationRun</name>
    <message>
        <source>设备连接中...</source>
        <translation>Connecting devices...</translation>
    </message>
    <message>
        <source>设备连接失败,请退出重试！</source>
        <translation>Device connection failed, please exit and try again!</translation>
    </message>
    <message>
        <source>设置扫描信息失败！</source>
        <translation>Setting the scan failed!</translation>
    </message>
    <message>
        <source>温场设备连接失败!</source>
        <translation>Temperature field connection failed!</translation>
    </message>
    <message>
        <source>温场设备设置失败!</source>
        <translation>Temperature field setup failed!</translation>
    </message>
    <message>
        <source>标准设备连接失败!</source>
        <translation>Standard connection failed!</translation>
    </message>
    <message>
        <source>标准设备设置失败!</source>
        <translation>Standard setup failed!</translation>
    </message>
    <message>
        <source>设备连接成功！</source>
        <translation>Devices connected!</translation>
    </message>
    <message>
        <source>校准结束退出!</source>
        <translation>Calibration ended!</translation>
    </message>
    <message>
        <source>设备打开成功！</source>
        <translation>Devices opened!</translation>
    </message>
    <message>
        <source>设备断开成功！</source>
        <translation>Device disconnected!</translation>
    </message>
    <message>
        <source>开始采集温度点 %1</source>
        <translation>Collecting temperature point %1</translation>
    </message>
    <message>
        <source>设置温场温度失败！</source>
        <translation>Setting the field temperature failed!</translation>
    </message>
    <message>
        <source>温场温度设置成功：</source>
        <translation>Field temperature set: </translation>
    </message>
    <message>
        <source>温场稳定等待中...</source>
        <translation>Waiting for the field to stabilise...</translation>
    </message>
    <message>
        <source>温场稳定延迟等待中 %1分钟</source>
        <translation>Stable delay: waiting %1 min</translation>
    </message>
    <message>
        <source>温场已稳定</source>
        <translation>Field stable</translation>
    </message>
    <message>
        <source>获取温场稳定失败！</source>
        <translation>Reading the field's stability failed!</translation>
    </message>
    <message>
        <source>标准获取温度失败!</source>
        <translation>Reading the standard's temperature failed!</translation>
    </message>
    <message>
        <source>采集器数据获取失败!</source>
        <translation>Reading the logger failed!</translation>
    </message>
    <message>
        <source>数据采集成功！</source>
        <translation>Point collected!</translation>
    </message>
    <message>
        <source>读取采集器通道设置失败！</source>
        <translation>Failed to read the logger's channel set-up!</translation>
    </message>
    <message>
        <source>读取采集器通道 %1 的设置失败！</source>
        <translation>Failed to read the set-up of the logger's channel %1!</translation>
    </message>
    <message numerus="yes">
        <source>以下通道校准前读到的系数不是有限数，未写回采集器：%1</source>
        <translation>
            <numerusform>Channel %1 held coefficients that are not finite numbers before the calibration; they were not written back to the logger.</numerusform>
            <numerusform>These channels held coefficients that are not finite numbers before the calibration and were not written back to the logger: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>以下通道的校准数据无法拟合，系数未写入：%1</source>
        <translation>
            <numerusform>The calibration data of channel %1 could not be fitted; no coefficients were written.</numerusform>
            <numerusform>The calibration data of these channels could not be fitted; no coefficients were written: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>采集器的通道设置未能恢复为校准前的设置！</source>
        <translation>The logger's channel set-up could not be restored to the one it had before the calibration!</translation>
    </message>
    <message numerus="yes">
        <source>以下通道的设置未能恢复：%1（%2）</source>
        <translation>
            <numerusform>The set-up of channel %1 was not restored (%2)</numerusform>
            <numerusform>The set-up of these channels was not restored: %1 (%2)</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>采集器未接收以下通道的系数：%1</source>
        <translation>
            <numerusform>The logger did not take the coefficients of channel %1</numerusform>
            <numerusform>The logger did not take the coefficients of these channels: %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>校准在采集到足够的温度点之前已结束，以下通道的系数未写入：%1</source>
        <translation>
            <numerusform>The calibration ended before enough temperature points were collected; no coefficients were written for channel %1.</numerusform>
            <numerusform>The calibration ended before enough temperature points were collected; no coefficients were written for these channels: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>采集器校准前的通道设置和系数无法保存到数据库（或该采集器上次校准中断后尚未恢复），校准未开始，采集器未作任何改动！</source>
        <translation>The logger's channel settings and coefficients could not be saved to the database (or the logger has not been restored since its last calibration was interrupted). The calibration did not start and the logger was not changed!</translation>
    </message>
    <message>
        <source>数据库无法记录即将写入的系数，拟合的系数未写入采集器，采集器已恢复为校准前的系数。</source>
        <translation>The database could not record the coefficients about to be written: the fitted coefficients were not written to the logger, which has its coefficients from before the calibration again.</translation>
    </message>
    <message>
        <source>采集器未接收接线方式</source>
        <translation>The logger did not take the wiring</translation>
    </message>
    <message>
        <source>采集器未接收转换函数</source>
        <translation>The logger did not take the conversion function</translation>
    </message>
    <message>
        <source>采集器未接收单位</source>
        <translation>The logger did not take the unit</translation>
    </message>
    <message>
        <source>采集器未接收传感器类型</source>
        <translation>The logger did not take the sensor type</translation>
    </message>
    <message>
        <source>采集器未接收通道开关</source>
        <translation>The logger did not take the channels' on/off states</translation>
    </message>
    <message>
        <source>采集器未能清除通道设置</source>
        <translation>The logger did not clear its channel set-up</translation>
    </message>
    <message>
        <source>采集器无应答</source>
        <translation>The logger does not answer</translation>
    </message>
    <message>
        <source>与采集器的连接已断开</source>
        <translation>The link to the logger is down</translation>
    </message>
    <message>
        <source>采集器的应答无法识别</source>
        <translation>The logger's answer could not be read</translation>
    </message>
    <message>
        <source>采集器未接收通道设置</source>
        <translation>The logger did not take the channel set-up</translation>
    </message>
    <message numerus="yes">
        <source>以下通道校准前保存的记录已损坏，未能恢复，请检查其设置和系数：%1</source>
        <translation>
            <numerusform>The record kept of channel %1 from before the calibration is damaged and was not restored; check its settings and coefficients.</numerusform>
            <numerusform>The records kept of these channels from before the calibration are damaged and were not restored; check their settings and coefficients: %1</numerusform>
        </translation>
    </message>
    <message>
        <source>这些通道校准前的设置和系数已保存，下次打开该采集器时将再次提供恢复。</source>
        <translation>The settings and coefficients these channels had before the calibration are kept; restoring them will be offered again the next time the logger is opened.</translation>
    </message>
    <message>
        <source>采集器未接收扫描设置</source>
        <translation>The logger did not take the scan set-up</translation>
    </message>
</context>
<context>
    <name>CalibrationScan</name>
    <message>
        <source>通信设置</source>
        <translation>Connection settings</translation>
    </message>
    <message>
        <source>操作区</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>通讯方式：</source>
        <translation>Connection:</translation>
    </message>
    <message>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>IP地址：</source>
        <translation>IP address:</translation>
    </message>
    <message>
        <source>端口号：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>设备名：</source>
        <translation>Device name:</translation>
    </message>
    <message>
        <source>空：</source>
        <translation>Empty:</translation>
    </message>
    <message>
        <source>串口号：</source>
        <translation>Serial port:</translation>
    </message>
    <message>
        <source>波特率：</source>
        <translation>Baud rate:</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>当前模式无需测试！</source>
        <translation>This mode needs no test!</translation>
    </message>
    <message>
        <source>测试成功！</source>
        <translation>Test succeeded!</translation>
    </message>
    <message>
        <source>设备连接失败！</source>
        <translation>Connecting to the device failed!</translation>
    </message>
</context>
<context>
    <name>CalibrationWork</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>重采</source>
        <translation>Again</translation>
    </message>
    <message>
        <source>校准温度点数大于设置温度点数，请退出重新设置!</source>
        <translation>More points are collected than set, please exit and set the points again!</translation>
    </message>
    <message>
        <source>采集时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>标准器</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>数据异常!</source>
        <translation>Data error!</translation>
    </message>
    <message>
        <source>当前为自动模式，此按钮不可用!</source>
        <translation>This button is not available in automatic mode!</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>请输入标准温度：</source>
        <translation>Enter the standard temperature:</translation>
    </message>
    <message>
        <source>温度点%1</source>
        <translation>Point %1</translation>
    </message>
    <message>
        <source>数据库保存数据失败！</source>
        <translation>Saving to the database failed!</translation>
    </message>
    <message>
        <source>： 校准数据保存成功！</source>
        <translation>: calibration data saved!</translation>
    </message>
    <message>
        <source>： 校准项目已保存，尚未采集温度点。</source>
        <translation>: calibration project saved; no point collected yet.</translation>
    </message>
    <message>
        <source>正在校准中，不能退出!</source>
        <translation>Calibration in progress, cannot exit!</translation>
    </message>
</context>
<context>
    <name>CalibrationWorkClass</name>
    <message>
        <source>校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>实时数据</source>
        <translation>Live data</translation>
    </message>
    <message>
        <source>校准温度点</source>
        <translation>Calibration points</translation>
    </message>
    <message>
        <source>温度点</source>
        <translation>Point</translation>
    </message>
    <message>
        <source>操作台</source>
        <translation>Controls</translation>
    </message>
    <message>
        <source>温度点1</source>
        <translation>Point 1</translation>
    </message>
    <message>
        <source>温度点2</source>
        <translation>Point 2</translation>
    </message>
    <message>
        <source>温度点3</source>
        <translation>Point 3</translation>
    </message>
    <message>
        <source>温度点4</source>
        <translation>Point 4</translation>
    </message>
    <message>
        <source>温度点5</source>
        <translation>Point 5</translation>
    </message>
    <message>
        <source>温度点6</source>
        <translation>Point 6</translation>
    </message>
    <message>
        <source>温度点7</source>
        <translation>Point 7</translation>
    </message>
    <message>
        <source>温度点8</source>
        <translation>Point 8</translation>
    </message>
    <message>
        <source>温度点9</source>
        <translation>Point 9</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>Finish</translation>
    </message>
</context>
<context>
    <name>ChannelConfigAdd</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>通道信息</source>
        <translation>Channel information</translation>
    </message>
    <message>
        <source>通道配置</source>
        <translation>Channel configuration</translation>
    </message>
    <message>
        <source>通道个数：</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>通道设置</source>
        <translation>Channel set-up</translation>
    </message>
    <message>
        <source>参数设置</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>批量设置</source>
        <translation>Batch settings</translation>
    </message>
    <message>
        <source>参数记录</source>
        <translation>Parameter sets</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>通道编号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>通道类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>通道功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>接线线制</source>
        <translation>Wiring</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>取消全选</source>
        <translation>Deselect all</translation>
    </message>
    <message>
        <source>请先选择通道！</source>
        <translation>Please select channels first!</translation>
    </message>
    <message>
        <source>未检测到需要设置的通道！</source>
        <translation>No channel to set!</translation>
    </message>
    <message>
        <source>通道编号需要递增！</source>
        <translation>Channel numbers must rise!</translation>
    </message>
    <message>
        <source>:没有此类型！</source>
        <translation>: type not offered!</translation>
    </message>
    <message>
        <source>:没有此功能！</source>
        <translation>: function not offered!</translation>
    </message>
    <message>
        <source>:没有此线制！</source>
        <translation>: wiring not offered!</translation>
    </message>
    <message>
        <source>:没有此单位！</source>
        <translation>: unit not offered!</translation>
    </message>
    <message>
        <source>参数设置中，请稍等...</source>
        <translation>Writing settings, please wait...</translation>
    </message>
    <message>
        <source>参数设置成功！</source>
        <translation>Parameters set successfully!</translation>
    </message>
    <message>
        <source>通道个数已改变，需要先设置再进行下一步！</source>
        <translation>The channel count changed; set it before going on!</translation>
    </message>
    <message>
        <source>通道编号已改变，需要先设置再进行下一步！</source>
        <translation>A channel number changed; set it before going on!</translation>
    </message>
    <message>
        <source>通道类型已改变，需要先设置再进行下一步！</source>
        <translation>A channel type changed; set it before going on!</translation>
    </message>
    <message>
        <source>通道功能已改变，需要先设置再进行下一步！</source>
        <translation>A channel function changed; set it before going on!</translation>
    </message>
    <message>
        <source>通道线制已改变，需要先设置再进行下一步！</source>
        <translation>A channel wiring changed; set it before going on!</translation>
    </message>
    <message>
        <source>通道单位已改变，需要先设置再进行下一步！</source>
        <translation>A channel unit changed; set it before going on!</translation>
    </message>
    <message>
        <source>设备通信中，请稍等！</source>
        <translation>Communicating with the device, please wait!</translation>
    </message>
</context>
<context>
    <name>ChannelConfigBatch</name>
    <message>
        <source>批量设置</source>
        <translation>Batch settings</translation>
    </message>
    <message>
        <source>通道类型：</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>通道功能：</source>
        <translation>Function:</translation>
    </message>
    <message>
        <source>接线线制：</source>
        <translation>Wiring:</translation>
    </message>
    <message>
        <source>单位：</source>
        <translation>Unit:</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ChannelConfigDisplay</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>通道数据</source>
        <translation>Channel data</translation>
    </message>
    <message>
        <source>通道数据：</source>
        <translation>Channel data:</translation>
    </message>
    <message>
        <source>导出</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>通道号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>线制</source>
        <translation>Wiring</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>Unit</translation>
    </message>
    <message>
        <source>请先选择需要删除的数据！</source>
        <translation>Please select the data to delete first!</translation>
    </message>
    <message>
        <source>：是否删除?</source>
        <translation>: delete?</translation>
    </message>
    <message>
        <source>删除数据失败！</source>
        <translation>Failed to delete the data!</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose file</translation>
    </message>
    <message>
        <source>数据格式异常!</source>
        <translation>Data format error!</translation>
    </message>
    <message>
        <source>数据保存失败！</source>
        <translation>Failed to save the data!</translation>
    </message>
    <message>
        <source>参数</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>数据导出成功!</source>
        <translation>Data exported!</translation>
    </message>
    <message>
        <source>数据导出失败!</source>
        <translation>Data export failed!</translation>
    </message>
    <message>
        <source>参数设置中，请稍等...</source>
        <translation>Writing settings, please wait...</translation>
    </message>
    <message>
        <source>参数设置成功！</source>
        <translation>Parameters set successfully!</translation>
    </message>
    <message>
        <source>参数设置失败！</source>
        <translation>Failed to set the parameters!</translation>
    </message>
    <message>
        <source>文件读取中，请稍等...</source>
        <translation>Reading the file, please wait...</translation>
    </message>
    <message>
        <source>%1 已存在，是否覆盖？</source>
        <translation>%1 already exists. Replace it?</translation>
    </message>
</context>
<context>
    <name>ChannelConfigSet</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>通道设置</source>
        <translation>Channel set-up</translation>
    </message>
    <message>
        <source>通道参数设置</source>
        <translation>Channel parameters</translation>
    </message>
    <message>
        <source>参数导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>参数保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>获取参数</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>设置参数</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>通道编号</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>通道类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>通道功能</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>获取参数中...</source>
        <translation>Reading parameters...</translation>
    </message>
    <message>
        <source>获取参数失败！</source>
        <translation>Failed to read the parameters!</translation>
    </message>
    <message>
        <source>获取参数成功！</source>
        <translation>Parameters read!</translation>
    </message>
    <message>
        <source>请检查输入的参数是否合规！</source>
        <translation>Please check the parameters entered!</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>修改参数后会影响通道精度，是否确定需要修改通道参数？</source>
        <translation>Changing the parameters affects the channel accuracy. Change them?</translation>
    </message>
    <message>
        <source>设置参数失败！</source>
        <translation>Failed to write the parameters!</translation>
    </message>
    <message>
        <source>设置成功！</source>
        <translation>Set successfully!</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open file</translation>
    </message>
    <message>
        <source>Parameter2参数需要相同！</source>
        <translation>Parameter2 must be the same on every channel!</translation>
    </message>
    <message>
        <source>数据保存失败！</source>
        <translation>Failed to save the data!</translation>
    </message>
    <message>
        <source>设备通信中，请稍等！</source>
        <translation>Communicating with the device, please wait!</translation>
    </message>
    <message>
        <source>以下通道的参数不合规：%1</source>
        <translation>The parameters of these channels are not valid: %1</translation>
    </message>
</context>
<context>
    <name>ChannelList</name>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
</context>
<context>
    <name>ChannelSetFile</name>
    <message>
        <source>文件无法打开</source>
        <translation>The file cannot be opened</translation>
    </message>
    <message>
        <source>不是xlsx文件或文件已损坏</source>
        <translation>The file is no xlsx workbook or is damaged</translation>
    </message>
    <message>
        <source>文件内容超出通道数据的范围</source>
        <translation>The file holds more than a channel set can</translation>
    </message>
    <message>
        <source>不是本设备型号的数据</source>
        <translation>not a set of this device's model</translation>
    </message>
    <message>
        <source>应为“%1”</source>
        <translation>should read "%1"</translation>
    </message>
    <message>
        <source>通道号应为递增的正整数</source>
        <translation>channel numbers must be whole numbers above 0, rising row by row</translation>
    </message>
    <message>
        <source>单元格为空</source>
        <translation>the cell is empty</translation>
    </message>
    <message>
        <source>不能含有逗号</source>
        <translation>must not hold a comma</translation>
    </message>
    <message>
        <source>不是有限的数字</source>
        <translation>is no finite number</translation>
    </message>
    <message>
        <source>没有通道数据</source>
        <translation>no channel rows</translation>
    </message>
    <message>
        <source>第%1行第%2列：%3</source>
        <translation>Row %1, column %2: %3</translation>
    </message>
</context>
<context>
    <name>ChannelSets</name>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>通道数据名称：</source>
        <translation>Channel data name:</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>项目名称中不能有换行符!</source>
        <translation>The name must not contain a line break!</translation>
    </message>
</context>
<context>
    <name>CoefficientPlacement</name>
    <message>
        <source>第%1项</source>
        <translation>entry %1</translation>
    </message>
    <message>
        <source>通道%1</source>
        <translation>channel %1</translation>
    </message>
    <message>
        <source>%1←%2</source>
        <translation>%1 ← %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>文件中的系数没有填入本表的任何通道。</source>
        <translation>No channel of this table was filled from the file.</translation>
    </message>
    <message>
        <source>以下通道填入了文件中的系数：%1</source>
        <translation>These channels were filled from the file: %1</translation>
    </message>
    <message>
        <source>以下通道没有填入系数，保持原值：%1</source>
        <translation>These channels took no coefficients and keep their values: %1</translation>
    </message>
    <message>
        <source>文件中以下通道的系数为空，这些系数保持原值：%1</source>
        <translation>The file holds empty coefficients for these channels, which keep their values: %1</translation>
    </message>
    <message>
        <source>文件中以下通道在本表中没有对应的通道，其系数未导入：%1</source>
        <translation>These channels of the file have no row in this table; their coefficients were not imported: %1</translation>
    </message>
    <message>
        <source>文件中以下通道编号出现了不止一次，其系数未导入：%1</source>
        <translation>These channel numbers occur more than once in the file; their coefficients were not imported: %1</translation>
    </message>
    <message>
        <source>文件中以下各项没有通道编号，未导入：%1</source>
        <translation>These entries of the file have no channel number and were not imported: %1</translation>
    </message>
    <message>
        <source>文件中以下各项超出本表的行数，未导入：%1</source>
        <translation>These entries of the file lie past the last row of this table and were not imported: %1</translation>
    </message>
    <message>
        <source>文件中有通道编号的校验值，却没有通道编号</source>
        <translation>the file holds the seal of its channel numbers but not the numbers</translation>
    </message>
    <message>
        <source>文件中的通道编号没有校验值</source>
        <translation>the file's channel numbers have no seal</translation>
    </message>
    <message>
        <source>文件在导出后被改动过（手工修改，或被其他程序改写了系数），通道编号的校验值与文件内容不符</source>
        <translation>the file was changed after its export (by hand, or another program rewrote its coefficients): the seal of its channel numbers no longer fits its contents</translation>
    </message>
    <message>
        <source>通道编号的个数与系数的项数不同</source>
        <translation>the file holds another count of channel numbers than of coefficient entries</translation>
    </message>
    <message>
        <source>有通道编号出现了不止一次</source>
        <translation>a channel number occurs more than once</translation>
    </message>
    <message>
        <source>文件中的通道编号不能确定每项系数属于哪个通道：%1。</source>
        <translation>The file's channel numbers cannot tell which channel each entry belongs to: %1.</translation>
    </message>
    <message>
        <source>；</source>
        <translation>; </translation>
    </message>
    <message>
        <source>请选择文件中的系数如何填入本表（选择之前本表不做任何改动）：</source>
        <translation>Choose how the file's coefficients go into this table (nothing is filled before you choose):</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>没有通道</source>
        <translation>no channel</translation>
    </message>
    <message>
        <source>按编号导入</source>
        <translation>By number</translation>
    </message>
    <message>
        <source>按行的顺序导入</source>
        <translation>In row order</translation>
    </message>
    <message>
        <source>不导入</source>
        <translation>Do not import</translation>
    </message>
    <message>
        <source>本表保持原样</source>
        <translation>the table stays as it is</translation>
    </message>
    <message>
        <source>%1（%2项）</source>
        <translation>%1 (entries: %2)</translation>
    </message>
    <message>
        <source>%1（保持原值：%2）</source>
        <translation>%1 (keeps %2)</translation>
    </message>
    <message>
        <source>文件中以下系数的项数比其他系数少，按行的顺序导入时，超出其项数的行不填入这些系数：%1</source>
        <translation>These coefficients of the file have fewer entries than others; in row order, the rows past their count keep them: %1</translation>
    </message>
    <message numerus="yes">
        <source>文件中以下系数的项数与通道编号的个数（%n）不同，按编号导入时不填入任何通道：%1</source>
        <translation>
            <numerusform>These coefficients of the file have another count of entries than its one channel number and go to no channel by number: %1</numerusform>
            <numerusform>These coefficients of the file have another count of entries than its %n channel numbers and go to no channel by number: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>CollectionModbus</name>
    <message>
        <source>设置成功，重启后生效。</source>
        <translation>Settings saved; they take effect after the instrument restarts.</translation>
    </message>
    <message>
        <source>设置失败，请检查设备连接。</source>
        <translation>Setting failed. Please check the device connection.</translation>
    </message>
</context>
<context>
    <name>CollectionMultiChannel</name>
    <message>
        <source>通道功能不许超过1个！</source>
        <translation>Only one channel function is allowed!</translation>
    </message>
</context>
<context>
    <name>CollectionVQ20_All_V1</name>
    <message>
        <source>四线制下通道编号超限！</source>
        <translation>Channel number out of range for four-wire connection!</translation>
    </message>
    <message>
        <source>通道功能不许超过1个！</source>
        <translation>Only one channel function is allowed!</translation>
    </message>
    <message>
        <source>接线方式不许超过1个！</source>
        <translation>Only one wiring is allowed!</translation>
    </message>
</context>
<context>
    <name>CollectionVQ20_All_V2</name>
    <message>
        <source>设置成功，请断开从新连接。</source>
        <translation>Settings saved. Please disconnect and connect again.</translation>
    </message>
    <message>
        <source>设置失败，请检查设备连接。</source>
        <translation>Setting failed. Please check the device connection.</translation>
    </message>
</context>
<context>
    <name>CollectionVQ30</name>
    <message>
        <source>请检查Parameter2参数是否合规！</source>
        <translation>Please check that Parameter2 is valid!</translation>
    </message>
    <message>
        <source>Parameter2参数需要相同！</source>
        <translation>Parameter2 must be the same!</translation>
    </message>
    <message>
        <source>已被占用！</source>
        <translation> is already in use!</translation>
    </message>
    <message>
        <source>通道单位不许超过2个！</source>
        <translation>No more than two channel units are allowed!</translation>
    </message>
</context>
<context>
    <name>DatabaseBackup</name>
    <message>
        <source>所选文件已损坏：%1</source>
        <translation>The chosen file is damaged: %1</translation>
    </message>
    <message>
        <source>所选文件不是本程序的数据库，缺少表 %1</source>
        <translation>The chosen file is not a database of this program: it lacks table %1</translation>
    </message>
    <message>
        <source>所选文件不存在：%1</source>
        <translation>The chosen file does not exist: %1</translation>
    </message>
</context>
<context>
    <name>DeviceSession</name>
    <message>
        <source>设备型号不符！</source>
        <translation>The device is of another model!</translation>
    </message>
    <message>
        <source>端口无法打开或连接已断开！</source>
        <translation>The port cannot be opened or the link is down!</translation>
    </message>
    <message>
        <source>设备无应答！</source>
        <translation>The device does not answer!</translation>
    </message>
    <message>
        <source>设备拒绝了请求！</source>
        <translation>The device refused the request!</translation>
    </message>
    <message>
        <source>设备应答有误！</source>
        <translation>The device gave an answer that is not valid!</translation>
    </message>
    <message>
        <source>参数不合规，未发送！</source>
        <translation>Settings not valid, nothing was sent!</translation>
    </message>
    <message>
        <source>设备地址错误！</source>
        <translation>The device address is wrong!</translation>
    </message>
    <message>
        <source>设备锁定失败！</source>
        <translation>The device could not be locked!</translation>
    </message>
    <message>
        <source>设备版本不符！</source>
        <translation>The device version does not match!</translation>
    </message>
    <message>
        <source>读取板卡状态失败！</source>
        <translation>The card states could not be read!</translation>
    </message>
    <message>
        <source>扫描设置失败！</source>
        <translation>The scan could not be set up!</translation>
    </message>
</context>
<context>
    <name>Halvex</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>打开数据库失败！%1
原因：%2</source>
        <translation>Failed to open the database! %1
Cause: %2</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>检测到老版本软件数据，是否导入?</source>
        <translation>Data of an older version was found. Import it?</translation>
    </message>
    <message>
        <source>版权所有 © Tovrel 开发组</source>
        <translation>© Tovrel developers, all rights reserved.</translation>
    </message>
    <message>
        <source>版本号</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>请先选择需要下载的通知!</source>
        <translation>Please select the notices to download first!</translation>
    </message>
    <message>
        <source>请先选择需要删除的通知!</source>
        <translation>Please select the notices to delete first!</translation>
    </message>
    <message>
        <source>退出</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>确认退出程序?</source>
        <translation>Quit the program?</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设备支持</source>
        <translation>Supported devices</translation>
    </message>
    <message>
        <source>设备管理</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>通道校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>采集报告</source>
        <translation>Acquisition reports</translation>
    </message>
    <message>
        <source>通知管理</source>
        <translation>Notices</translation>
    </message>
    <message>
        <source>数据采集</source>
        <translation>Acquisition</translation>
    </message>
    <message>
        <source>帮助文档 %1 不存在或无法打开。</source>
        <translation>The help document %1 does not exist or cannot be opened.</translation>
    </message>
    <message>
        <source>数据库新建失败！数据库 %1 缺少的表无法创建，存入这些表的数据将无法保存。
原因：%2</source>
        <translation>Creating the database failed! The tables missing from database %1 could not be created; nothing that goes into them can be saved.
Cause: %2</translation>
    </message>
    <message>
        <source>读取设置失败！数据库 %1 中的设置无法读取或创建，未读取的设置按默认值使用。
原因：%2</source>
        <translation>Reading the settings failed! The settings in database %1 could not be read or created; those not read take their default values.
Cause: %2</translation>
    </message>
    <message>
        <source>导入老版本数据失败，未导入任何数据：%1
原因：%2
下次启动时将再次询问是否导入。</source>
        <translation>Importing the old version's data failed; nothing was imported: %1
Cause: %2
The import will be offered again at the next start.</translation>
    </message>
</context>
<context>
    <name>HalvexClass</name>
    <message>
        <source>系统设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>设备支持</source>
        <translation>Supported devices</translation>
    </message>
    <message>
        <source>设备管理</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>设备设置</source>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>通道校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>数据采集</source>
        <translation>Acquisition</translation>
    </message>
    <message>
        <source>报告管理</source>
        <translation>Reports</translation>
    </message>
    <message>
        <source>采集报告</source>
        <translation>Acquisition reports</translation>
    </message>
    <message>
        <source>通知管理</source>
        <translation>Notices</translation>
    </message>
    <message>
        <source>查看通知</source>
        <translation>View notices</translation>
    </message>
    <message>
        <source>下载通知</source>
        <translation>Download notices</translation>
    </message>
    <message>
        <source>删除通知</source>
        <translation>Delete notices</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>帮助文档</source>
        <translation>User guide</translation>
    </message>
    <message>
        <source>联系我们</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>关于软件</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>ImportRowModel</name>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
</context>
<context>
    <name>MailSettings</name>
    <message>
        <source>输入的邮件地址不合法！</source>
        <translation>An e-mail address is not valid!</translation>
    </message>
    <message>
        <source>需要设置邮件地址才能发送通知！</source>
        <translation>Automatic alarm mail needs at least one address!</translation>
    </message>
    <message>
        <source>触发间隔不能小于1分钟！</source>
        <translation>The mail interval cannot be less than 1 minute!</translation>
    </message>
    <message>
        <source>发件服务器</source>
        <translation>mail server</translation>
    </message>
    <message>
        <source>用户名</source>
        <translation>user name</translation>
    </message>
    <message>
        <source>密码</source>
        <translation>password</translation>
    </message>
    <message>
        <source>开启自动发送前请先设置：%1</source>
        <translation>Before switching automatic mail on, please set: %1</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>输入的端口不合法！</source>
        <translation>The port is not valid (1 to 65535)!</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>联系我们</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>Tovrel 开发组</source>
        <translation>The Tovrel developers</translation>
    </message>
    <message>
        <source>服务电话：请咨询您的经销商</source>
        <translation>Service telephone: please ask your dealer</translation>
    </message>
    <message>
        <source>服务QQ：请咨询您的经销商</source>
        <translation>Service QQ: please ask your dealer</translation>
    </message>
    <message>
        <source>公司地址：见产品说明书</source>
        <translation>Company address: see the product manual</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>OnlineRun</name>
    <message>
        <source>手动停止采集！</source>
        <translation>Acquisition stopped manually!</translation>
    </message>
    <message>
        <source>设备设置成功！</source>
        <translation>Devices set up successfully!</translation>
    </message>
    <message>
        <source>采集设备信息设置中...</source>
        <translation>Setting up the acquisition devices...</translation>
    </message>
    <message>
        <source>通道参数与设备不匹配!</source>
        <translation>The channel parameters do not match the device!</translation>
    </message>
    <message>
        <source>采集间隔设置错误!</source>
        <translation>The acquisition interval is set wrongly!</translation>
    </message>
    <message>
        <source>设备连接失败,请退出重试！</source>
        <translation>Device connection failed, please exit and try again!</translation>
    </message>
    <message>
        <source>序列号不匹配，请检查连接的设备是否为对应序列号的设备！</source>
        <translation>The serial number does not match; please check that the connected device has the registered serial number!</translation>
    </message>
    <message>
        <source>获取通道信息失败,请退出重试!</source>
        <translation>Reading the channel information failed, please exit and try again!</translation>
    </message>
    <message>
        <source>通道设置失败,请退出重试!</source>
        <translation>Setting up the channels failed, please exit and try again!</translation>
    </message>
    <message>
        <source>开始等待中...</source>
        <translation>Waiting for the start...</translation>
    </message>
    <message>
        <source>打开数据库失败！</source>
        <translation>Opening the database failed!</translation>
    </message>
    <message>
        <source> 采集中...</source>
        <translation> acquiring...</translation>
    </message>
    <message>
        <source>采集结束。</source>
        <translation>Acquisition finished.</translation>
    </message>
    <message>
        <source>数据保存失败！</source>
        <translation>Saving the data failed!</translation>
    </message>
    <message>
        <source>写通道数据失败!</source>
        <translation>Failed to start the scan!</translation>
    </message>
    <message>
        <source>获取通道数据失败!</source>
        <translation>Failed to read the channel data!</translation>
    </message>
    <message>
        <source>数据获取失败。</source>
        <translation>Reading failed.</translation>
    </message>
    <message>
        <source>设备重新连接。</source>
        <translation>Reconnecting the devices.</translation>
    </message>
    <message>
        <source>设备连接成功。</source>
        <translation>Devices connected.</translation>
    </message>
    <message>
        <source>进入手动重连模式！</source>
        <translation>Manual reconnection!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>通讯异常，请设备关机重试！</source>
        <translation>Communication fault: switch the devices off and on, then retry!</translation>
    </message>
    <message>
        <source>手动重连成功！</source>
        <translation>Manual reconnection succeeded!</translation>
    </message>
    <message>
        <source>通讯异常</source>
        <translation>Communication fault</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>项目保存失败！</source>
        <translation>Failed to save the project!</translation>
    </message>
    <message>
        <source>%1 个采样未保存：%2 至 %3</source>
        <translation>%1 samples not stored: %2 to %3</translation>
    </message>
    <message>
        <source>数据异常</source>
        <translation>Data error</translation>
    </message>
</context>
<context>
    <name>ParametersChannel</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>下限全选</source>
        <translation>Select all low</translation>
    </message>
    <message>
        <source>上限全选</source>
        <translation>Select all high</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>通道配置</source>
        <translation>Channel configuration</translation>
    </message>
    <message>
        <source>设备序号</source>
        <translation>Device No.</translation>
    </message>
    <message>
        <source>设备类型</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>通道序号</source>
        <translation>Channel No.</translation>
    </message>
    <message>
        <source>通道单位</source>
        <translation>Channel unit</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>显示单位</source>
        <translation>Display unit</translation>
    </message>
    <message>
        <source>下限通知</source>
        <translation>Low notice</translation>
    </message>
    <message>
        <source>下限</source>
        <translation>Low limit</translation>
    </message>
    <message>
        <source>上限通知</source>
        <translation>High notice</translation>
    </message>
    <message>
        <source>上限</source>
        <translation>High limit</translation>
    </message>
    <message>
        <source>取消全选</source>
        <translation>Clear all</translation>
    </message>
    <message>
        <source>单位不能为空！</source>
        <translation>The unit cannot be empty!</translation>
    </message>
    <message>
        <source>输入的显示单位异常！</source>
        <translation>The display unit entered is invalid!</translation>
    </message>
    <message>
        <source>输入的M参数异常！</source>
        <translation>The M entered is invalid!</translation>
    </message>
    <message>
        <source>输入的B参数异常！</source>
        <translation>The B entered is invalid!</translation>
    </message>
    <message>
        <source>输入的下限温度异常！</source>
        <translation>The low limit entered is invalid!</translation>
    </message>
    <message>
        <source>输入的上限温度异常！</source>
        <translation>The high limit entered is invalid!</translation>
    </message>
    <message>
        <source>:未选择通道！</source>
        <translation>: no channel chosen!</translation>
    </message>
    <message>
        <source>:通道单位最多为两类！</source>
        <translation>: at most two kinds of channel unit!</translation>
    </message>
    <message>
        <source>是否放弃本次项目设置？</source>
        <translation>Discard this project set-up?</translation>
    </message>
</context>
<context>
    <name>ParametersChart</name>
    <message>
        <source>实时数据</source>
        <translation>Live data</translation>
    </message>
    <message>
        <source>趋势图</source>
        <translation>Trend chart</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Show all</translation>
    </message>
    <message>
        <source>刷新中</source>
        <translation>Refreshing</translation>
    </message>
    <message>
        <source>全不选</source>
        <translation>Hide all</translation>
    </message>
    <message>
        <source>X轴刷新</source>
        <translation>X-axis refresh</translation>
    </message>
    <message>
        <source>Y轴刷新</source>
        <translation>Y-axis refresh</translation>
    </message>
    <message>
        <source>停止刷新</source>
        <translation>Refresh stopped</translation>
    </message>
</context>
<context>
    <name>ParametersImport</name>
    <message>
        <source>数据导入</source>
        <translation>Data import</translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation>Start time:</translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation>End time:</translation>
    </message>
    <message>
        <source>扫描间隔：</source>
        <translation>Scan interval:</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>时间对齐</source>
        <translation>Align times</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>打开</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose file</translation>
    </message>
    <message>
        <source>未检测到通道！</source>
        <translation>No channels found!</translation>
    </message>
    <message>
        <source>采集数据不匹配，读取失败！</source>
        <translation>The records do not match; reading failed!</translation>
    </message>
    <message>
        <source>数据读取成功！</source>
        <translation>Data read.</translation>
    </message>
    <message>
        <source>开始时间不能大于结束时间！</source>
        <translation>The start time cannot be later than the end time!</translation>
    </message>
    <message>
        <source>时间范围异常！</source>
        <translation>No records in the time range!</translation>
    </message>
    <message>
        <source>扫描间隔异常！</source>
        <translation>Invalid scan interval!</translation>
    </message>
    <message>
        <source>:时间间隔异常，请检查！</source>
        <translation>: time interval error, please check!</translation>
    </message>
    <message>
        <source>数据保存失败！</source>
        <translation>Saving the data failed!</translation>
    </message>
    <message>
        <source>数据保存成功！</source>
        <translation>Data saved.</translation>
    </message>
    <message>
        <source>数据读取中，请稍等...</source>
        <translation>Reading data, please wait...</translation>
    </message>
    <message>
        <source>文件中没有采集数据！</source>
        <translation>The file holds no records.</translation>
    </message>
    <message>
        <source>数据处理中，请稍等...</source>
        <translation>Processing data, please wait...</translation>
    </message>
    <message>
        <source>数据保存中，请稍等...</source>
        <translation>Saving data, please wait...</translation>
    </message>
</context>
<context>
    <name>ParametersMode</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>采集参数</source>
        <translation>Acquisition parameters</translation>
    </message>
    <message>
        <source>采集方式：</source>
        <translation>Acquisition mode:</translation>
    </message>
    <message>
        <source>项目个数：</source>
        <translation>Projects:</translation>
    </message>
    <message>
        <source>项目名称：</source>
        <translation>Project name:</translation>
    </message>
    <message>
        <source>采集器个数：</source>
        <translation>Loggers:</translation>
    </message>
    <message>
        <source>采集器：</source>
        <translation>Logger:</translation>
    </message>
    <message>
        <source>采集开始时间：</source>
        <translation>Start time:</translation>
    </message>
    <message>
        <source>采集结束时间：</source>
        <translation>End time:</translation>
    </message>
    <message>
        <source>数据保存</source>
        <translation>Save data</translation>
    </message>
    <message>
        <source>下一步</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>采集设备不能相同！</source>
        <translation>The acquisition devices cannot be the same!</translation>
    </message>
    <message>
        <source>未选择采集设备！</source>
        <translation>No acquisition device chosen!</translation>
    </message>
    <message>
        <source>项目信息未设置！</source>
        <translation>The project information is not set!</translation>
    </message>
    <message>
        <source>项目名称相同！</source>
        <translation>The project names are the same!</translation>
    </message>
    <message>
        <source>数据库连接失败！</source>
        <translation>Database connection failed!</translation>
    </message>
    <message>
        <source>项目名称已存在！</source>
        <translation>The project name already exists!</translation>
    </message>
    <message>
        <source>采集设备参数将以第一台设备为准！</source>
        <translation>The acquisition settings follow the first device!</translation>
    </message>
    <message>
        <source>采集器 %1 未选择通道！</source>
        <translation>Logger %1 has no channel chosen!</translation>
    </message>
    <message>
        <source>项目名称过长，无法用作文件名！</source>
        <translation>The project name is too long to name a file.</translation>
    </message>
</context>
<context>
    <name>ParametersOnLine</name>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>数据采集</source>
        <translation>Data acquisition</translation>
    </message>
    <message>
        <source>消息：</source>
        <translation>Message:</translation>
    </message>
    <message>
        <source>参数设置中，请稍等...</source>
        <translation>Setting parameters, please wait...</translation>
    </message>
    <message>
        <source>项目</source>
        <translation>Project </translation>
    </message>
    <message>
        <source>结果</source>
        <translation> results</translation>
    </message>
    <message>
        <source>统计</source>
        <translation> statistics</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>是否终止项目？</source>
        <translation>End the project?</translation>
    </message>
    <message>
        <source>终止</source>
        <translation>End</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>是否停止数据采集？</source>
        <translation>Stop the data acquisition?</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>提前终止采集。</source>
        <translation>Acquisition ended early.</translation>
    </message>
    <message>
        <source>正在采集中，请先结束！</source>
        <translation>Acquiring; please finish first!</translation>
    </message>
    <message>
        <source>CSV文件无法写入：</source>
        <translation>Cannot write the CSV file: </translation>
    </message>
    <message>
        <source>文件异常</source>
        <translation>File error</translation>
    </message>
    <message>
        <source>采集设备信息设置中...</source>
        <translation>Setting up the acquisition devices...</translation>
    </message>
    <message>
        <source>开始等待中...</source>
        <translation>Waiting for the start...</translation>
    </message>
    <message>
        <source> 采集中...</source>
        <translation> acquiring...</translation>
    </message>
    <message>
        <source>通讯异常，正在重新连接...</source>
        <translation>Communication fault: reconnecting...</translation>
    </message>
    <message>
        <source>通讯异常，请设备关机重试！</source>
        <translation>Communication fault: switch the devices off and on, then retry!</translation>
    </message>
    <message>
        <source>采集结束。</source>
        <translation>Acquisition finished.</translation>
    </message>
    <message>
        <source>数据保存中，请稍等...</source>
        <translation>Storing data, please wait...</translation>
    </message>
    <message>
        <source>数据保存失败！%1 个采样未保存。</source>
        <translation>Saving failed! Samples not saved: %1.</translation>
    </message>
    <message>
        <source>%1%2</source>
        <comment>two sentences of the message line</comment>
        <translation>%1 %2</translation>
    </message>
</context>
<context>
    <name>ParametersStatistics</name>
    <message>
        <source>统计</source>
        <translation>Statistics</translation>
    </message>
</context>
<context>
    <name>PlaceholderPage</name>
    <message>
        <source>此功能在本版本中尚未提供。</source>
        <translation>This function is not available in this version yet.</translation>
    </message>
    <message>
        <source>%1

此功能在本版本中尚未提供。</source>
        <translation>%1

This function is not available in this version yet.</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>空</source>
        <translation>Empty</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>无效</source>
        <translation>Invalid</translation>
    </message>
    <message>
        <source>自动</source>
        <translation>Automatic</translation>
    </message>
    <message>
        <source>手动</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>串口</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>网络</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>快速</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>中速</source>
        <translation>Medium</translation>
    </message>
    <message>
        <source>慢速</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>标准</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>热电偶</source>
        <translation>Thermocouple</translation>
    </message>
    <message>
        <source>热敏电阻</source>
        <translation>Thermistor</translation>
    </message>
    <message>
        <source>铂电阻</source>
        <translation>Platinum RTD</translation>
    </message>
    <message>
        <source>直流电压</source>
        <translation>DC voltage</translation>
    </message>
    <message>
        <source>交流电压</source>
        <translation>AC voltage</translation>
    </message>
    <message>
        <source>电阻</source>
        <translation>Resistance</translation>
    </message>
    <message>
        <source>频率</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>直流电流</source>
        <translation>DC current</translation>
    </message>
    <message>
        <source>交流电流</source>
        <translation>AC current</translation>
    </message>
    <message>
        <source>内部补偿</source>
        <translation>Internal compensation</translation>
    </message>
    <message>
        <source>外部补偿</source>
        <translation>External compensation</translation>
    </message>
    <message>
        <source>固定冷端</source>
        <translation>Fixed cold junction</translation>
    </message>
    <message>
        <source>二线制</source>
        <translation>2-wire</translation>
    </message>
    <message>
        <source>三线制</source>
        <translation>3-wire</translation>
    </message>
    <message>
        <source>四线制</source>
        <translation>4-wire</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>湿度</source>
        <translation>Humidity</translation>
    </message>
    <message>
        <source>压力</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>电压</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>电流</source>
        <translation>Current</translation>
    </message>
</context>
<context>
    <name>QTableWidgetL</name>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>Paste</translation>
    </message>
</context>
<context>
    <name>QWaiting</name>
    <message>
        <source>参数设置中，请稍等...</source>
        <translation>Applying settings, please wait...</translation>
    </message>
</context>
<context>
    <name>RunTable</name>
    <message>
        <source>采集时间</source>
        <translation>Time</translation>
    </message>
</context>
<context>
    <name>ScpiCollection</name>
    <message>
        <source>设置成功,请断开连接重连。</source>
        <translation>Settings saved. Please disconnect and connect again.</translation>
    </message>
    <message>
        <source>设置失败。</source>
        <translation>Setting failed.</translation>
    </message>
</context>
<context>
    <name>StatisticsRowModel</name>
    <message>
        <source>最大值</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>最大值通道</source>
        <translation>Max channel</translation>
    </message>
    <message>
        <source>最小值</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>最小值通道</source>
        <translation>Min channel</translation>
    </message>
    <message>
        <source>平均值</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>最大-最小</source>
        <translation>Max-Min</translation>
    </message>
    <message>
        <source>最大-平均</source>
        <translation>Max-Mean</translation>
    </message>
    <message>
        <source>平均-最小</source>
        <translation>Mean-Min</translation>
    </message>
    <message>
        <source>标准差</source>
        <translation>Std. dev.</translation>
    </message>
</context>
<context>
    <name>SystemSet</name>
    <message>
        <source>备份设置</source>
        <translation>Backup settings</translation>
    </message>
    <message>
        <source>自动备份</source>
        <translation>Automatic backup</translation>
    </message>
    <message>
        <source>备份周期：</source>
        <translation>Backup cycle:</translation>
    </message>
    <message>
        <source>天</source>
        <translation>days</translation>
    </message>
    <message>
        <source>备份路径：</source>
        <translation>Backup folder:</translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>备份</source>
        <translation>Back up</translation>
    </message>
    <message>
        <source>恢复</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>系统参数</source>
        <translation>System parameters</translation>
    </message>
    <message>
        <source>数据精度：</source>
        <translation>Decimals:</translation>
    </message>
    <message>
        <source>语言：</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>系统功能</source>
        <translation>Features</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>通知设置</source>
        <translation>Notification settings</translation>
    </message>
    <message>
        <source>触发发送开关</source>
        <translation>Send alarm mail automatically</translation>
    </message>
    <message>
        <source>通知邮箱1：</source>
        <translation>Recipient 1:</translation>
    </message>
    <message>
        <source>通知邮箱2：</source>
        <translation>Recipient 2:</translation>
    </message>
    <message>
        <source>通知邮箱3：</source>
        <translation>Recipient 3:</translation>
    </message>
    <message>
        <source>发件服务器：</source>
        <translation>SMTP server:</translation>
    </message>
    <message>
        <source>端口：</source>
        <translation>Port:</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>密码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>发件人名称：</source>
        <translation>Sender name:</translation>
    </message>
    <message>
        <source>触发间隔：</source>
        <translation>Mail interval:</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>设置失败！</source>
        <translation>Saving the settings failed!</translation>
    </message>
    <message>
        <source>设置成功！</source>
        <translation>Settings saved.</translation>
    </message>
    <message>
        <source>备份周期不能为0！</source>
        <translation>The backup cycle cannot be 0!</translation>
    </message>
    <message>
        <source>备份路径不存在！</source>
        <translation>The backup folder does not exist!</translation>
    </message>
    <message>
        <source>选择目录</source>
        <translation>Choose folder</translation>
    </message>
    <message>
        <source>请选择备份路径！</source>
        <translation>Please choose a backup folder!</translation>
    </message>
    <message>
        <source>备份失败：路径不存在！</source>
        <translation>Backup failed: the folder does not exist!</translation>
    </message>
    <message>
        <source>数据库备份中，请稍等...</source>
        <translation>Backing up the database, please wait...</translation>
    </message>
    <message>
        <source>备份失败！</source>
        <translation>Backup failed!</translation>
    </message>
    <message>
        <source>备份成功！</source>
        <translation>Backup complete.</translation>
    </message>
    <message>
        <source>选择文件</source>
        <translation>Choose file</translation>
    </message>
    <message>
        <source>恢复成功！</source>
        <translation>Database restored.</translation>
    </message>
    <message>
        <source>数据库恢复中，请稍等...</source>
        <translation>Restoring the database, please wait...</translation>
    </message>
    <message>
        <source>恢复失败！</source>
        <translation>Restore failed!</translation>
    </message>
    <message>
        <source>这一分钟的备份已存在，请稍后再备份！</source>
        <translation>A backup of this minute already exists. Please back up again in a minute.</translation>
    </message>
    <message>
        <source>系统密码库不可用：密码只在本次运行中使用，不会保存。</source>
        <translation>No credential store available: the password is used in this run only and is not saved.</translation>
    </message>
    <message>
        <source>计算机“%1”自 %2 起占用恢复锁文件 %3。</source>
        <translation>Computer "%1" has held the restore lock file %3 since %2.</translation>
    </message>
    <message>
        <source>恢复失败！当前数据库未改动。
原因：%1</source>
        <translation>Restore failed! The current database was not changed.
Cause: %1</translation>
    </message>
</context>
<context>
    <name>SystemSetDevice</name>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>取消全选</source>
        <translation>Clear all</translation>
    </message>
</context>
<context>
    <name>SystemSetDeviceClass</name>
    <message>
        <source>设备支持</source>
        <translation>Supported devices</translation>
    </message>
    <message>
        <source>支持的设备</source>
        <translation>Supported devices</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
    </message>
</context>
<context>
    <name>SystemSetFunction</name>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>设置失败！</source>
        <translation>Saving the settings failed!</translation>
    </message>
    <message>
        <source>设置成功，重启软件后生效！</source>
        <translation>Saved. The change takes effect when the program is started again.</translation>
    </message>
</context>
<context>
    <name>SystemSetFunctionClass</name>
    <message>
        <source>系统功能</source>
        <translation>Features</translation>
    </message>
    <message>
        <source>通道功能设置</source>
        <translation>Channel function setup</translation>
    </message>
    <message>
        <source>通道参数设置</source>
        <translation>Channel parameters</translation>
    </message>
    <message>
        <source>通道配置文件</source>
        <translation>Channel configuration files</translation>
    </message>
    <message>
        <source>通道校准功能</source>
        <translation>Channel calibration</translation>
    </message>
    <message>
        <source>异常通知功能</source>
        <translation>Alarm notifications</translation>
    </message>
    <message>
        <source>分段导出功能</source>
        <translation>Segmented export</translation>
    </message>
    <message>
        <source>设备支持功能</source>
        <translation>Supported devices</translation>
    </message>
    <message>
        <source>设备设置功能</source>
        <translation>Device settings</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>Apply</translation>
    </message>
</context>
<context>
    <name>ToolUpdate</name>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>服务器连接失败！</source>
        <translation>Could not connect to the server!</translation>
    </message>
    <message>
        <source>下载</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>当前已是最新版本！</source>
        <translation>You already have the latest version!</translation>
    </message>
    <message>
        <source>有新版：</source>
        <translation>New version available: </translation>
    </message>
    <message>
        <source>，是否更新？</source>
        <translation>. Update now?</translation>
    </message>
    <message>
        <source>更新内容：</source>
        <translation>What is new:</translation>
    </message>
    <message>
        <source>下载地址为空！</source>
        <translation>The download address is empty!</translation>
    </message>
    <message>
        <source>下载地址无效！</source>
        <translation>The download address is not valid (https only)!</translation>
    </message>
    <message>
        <source>当前软件无写入权限！</source>
        <translation>The program has no permission to write the download!</translation>
    </message>
    <message>
        <source>下载中...</source>
        <translation>Downloading...</translation>
    </message>
    <message>
        <source>下载失败！</source>
        <translation>The download failed!</translation>
    </message>
    <message>
        <source>安装程序已下载到：</source>
        <translation>The installer was downloaded to: </translation>
    </message>
    <message>
        <source>安装程序启动失败！</source>
        <translation>The installer could not be started!</translation>
    </message>
</context>
<context>
    <name>VerificationMerge</name>
    <message>
        <source>选择</source>
        <translation>Select</translation>
    </message>
    <message>
        <source>项目名称</source>
        <translation>Project name</translation>
    </message>
    <message>
        <source>没有匹配的项目可以合并!</source>
        <translation>No matching project can be merged!</translation>
    </message>
    <message>
        <source>项目信息未设置！</source>
        <translation>The project information is not set!</translation>
    </message>
    <message>
        <source>数据库连接失败！</source>
        <translation>Database connection failed!</translation>
    </message>
    <message>
        <source>请先选择需要合并的项目！</source>
        <translation>Please select the projects to merge first!</translation>
    </message>
    <message>
        <source>项目名称已存在！</source>
        <translation>The project name already exists!</translation>
    </message>
    <message>
        <source>项目合并失败！</source>
        <translation>Merging the projects failed!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>项目名称过长，无法用作文件名！</source>
        <translation>The project name is too long to name a file.</translation>
    </message>
</context>
<context>
    <name>VerificationMergeClass</name>
    <message>
        <source>项目合并</source>
        <translation>Merge projects</translation>
    </message>
    <message>
        <source>合并后名称：</source>
        <translation>Merged name:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>VerificationReport</name>
    <message>
        <source>查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>时间设置：</source>
        <translation>Time range:</translation>
    </message>
    <message>
        <source>设定</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>报表生成</source>
        <translation>Sample table</translation>
    </message>
    <message>
        <source>分段导出</source>
        <translation>Segmented export</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>查看项目</source>
        <translation>View project</translation>
    </message>
    <message>
        <source>项目合并</source>
        <translation>Merge projects</translation>
    </message>
    <message>
        <source>简单导出</source>
        <translation>Simple export</translation>
    </message>
    <message>
        <source>删除项目</source>
        <translation>Delete project</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>项目列表</source>
        <translation>Projects</translation>
    </message>
    <message>
        <source>当前项目没有采集的数据!</source>
        <translation>The project has no recorded data!</translation>
    </message>
    <message>
        <source>项目名称:</source>
        <translation>Project name: </translation>
    </message>
    <message>
        <source>创建时间:</source>
        <translation>Created: </translation>
    </message>
    <message>
        <source>使用的采集设备</source>
        <translation>Loggers used</translation>
    </message>
    <message>
        <source>型号：</source>
        <translation>Model: </translation>
    </message>
    <message>
        <source>序列号：</source>
        <translation>Serial number: </translation>
    </message>
    <message>
        <source>通讯方式：</source>
        <translation>Connection: </translation>
    </message>
    <message>
        <source>IP/COM：</source>
        <translation>IP/COM: </translation>
    </message>
    <message>
        <source>Port/BaudRate：</source>
        <translation>Port/baud rate: </translation>
    </message>
    <message>
        <source>扫描间隔：</source>
        <translation>Scan interval: </translation>
    </message>
    <message>
        <source>扫描速率：</source>
        <translation>Scan rate: </translation>
    </message>
    <message>
        <source>通道数量：</source>
        <translation>Channels: </translation>
    </message>
    <message>
        <source>相关参数</source>
        <translation>Parameters</translation>
    </message>
    <message>
        <source>数据采集开始时间：</source>
        <translation>Recording started: </translation>
    </message>
    <message>
        <source>通道编号：</source>
        <translation>Channel numbers: </translation>
    </message>
    <message>
        <source>通道单位：</source>
        <translation>Channel units: </translation>
    </message>
    <message>
        <source>数据异常，生成报表失败!</source>
        <translation>Data error: the report could not be written!</translation>
    </message>
    <message>
        <source>设备型号：</source>
        <translation>Model: </translation>
    </message>
    <message>
        <source>设备序列号：</source>
        <translation>Serial number: </translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>报表生成成功!</source>
        <translation>Report written!</translation>
    </message>
    <message>
        <source>请先选择需要删除的项目!</source>
        <translation>Please tick the project to delete first!</translation>
    </message>
    <message>
        <source>删除数据失败!</source>
        <translation>Could not delete the data!</translation>
    </message>
    <message>
        <source>数据导出中，请稍等...</source>
        <translation>Exporting data, please wait...</translation>
    </message>
    <message>
        <source>是否删除项目“%1”及其全部采集数据?</source>
        <translation>Delete project "%1" with all its acquired data?</translation>
    </message>
</context>
<context>
    <name>VerificationReportExcel</name>
    <message>
        <source>采集报告</source>
        <translation>Acquisition Report</translation>
    </message>
    <message>
        <source>打印时间：</source>
        <translation>Print time: </translation>
    </message>
    <message>
        <source>首页</source>
        <translation>Front Page</translation>
    </message>
    <message>
        <source>项目名称:</source>
        <translation>Project name: </translation>
    </message>
    <message>
        <source>项目时间:</source>
        <translation>Project time: </translation>
    </message>
    <message>
        <source>设备列表:</source>
        <translation>Device list:</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>设备型号</source>
        <translation>Device model</translation>
    </message>
    <message>
        <source>设备序列号</source>
        <translation>Device serial number</translation>
    </message>
    <message>
        <source>采集方式</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>通道个数</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>报告概述:</source>
        <translation>Report overview:</translation>
    </message>
    <message>
        <source>趋势图:</source>
        <translation>Trend chart:</translation>
    </message>
    <message>
        <source>数据表</source>
        <translation>Data table</translation>
    </message>
    <message>
        <source>工作数据表</source>
        <translation>Work Data</translation>
    </message>
    <message>
        <source>    开始</source>
        <translation>    start</translation>
    </message>
    <message>
        <source>    结束</source>
        <translation>    end</translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation>Start time: </translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation>End time: </translation>
    </message>
    <message>
        <source>最大的最大值及通道</source>
        <translation>Highest maximum and channel</translation>
    </message>
    <message>
        <source>最小的最小值及通道</source>
        <translation>Lowest minimum and channel</translation>
    </message>
    <message>
        <source>全均值</source>
        <translation>Overall mean</translation>
    </message>
    <message>
        <source>最大的最大值与全均值之差</source>
        <translation>Highest maximum − overall mean</translation>
    </message>
    <message>
        <source>最大平均值与全均值之差</source>
        <translation>Highest mean − overall mean</translation>
    </message>
    <message>
        <source>全均值与最小的最小值之差</source>
        <translation>Overall mean − lowest minimum</translation>
    </message>
    <message>
        <source>全均值与最小平均值之差</source>
        <translation>Overall mean − lowest mean</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>最大-平均</source>
        <translation>Max-Mean</translation>
    </message>
    <message>
        <source>平均-最小</source>
        <translation>Mean-Min</translation>
    </message>
    <message>
        <source>最大-最小</source>
        <translation>Max-Min</translation>
    </message>
    <message>
        <source>标准偏差</source>
        <translation>Std. deviation</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>%1横向表</source>
        <translation>%1 horizontal table</translation>
    </message>
    <message>
        <source>%1竖向表</source>
        <translation>%1 vertical table</translation>
    </message>
    <message>
        <source>工作数据表%1</source>
        <translation>Work Data %1</translation>
    </message>
    <message>
        <source>%1竖向分析表</source>
        <translation>%1 Vertical Table</translation>
    </message>
    <message>
        <source>%1横向分析表</source>
        <translation>%1 Horizontal Table</translation>
    </message>
    <message>
        <source>最小平均%1及通道</source>
        <translation>Lowest mean %1 and channel</translation>
    </message>
    <message>
        <source>最大平均%1及通道</source>
        <translation>Highest mean %1 and channel</translation>
    </message>
    <message>
        <source>最大%1</source>
        <translation>Max %1</translation>
    </message>
    <message>
        <source>最大%1通道</source>
        <translation>Max %1 channel</translation>
    </message>
    <message>
        <source>最小%1</source>
        <translation>Min %1</translation>
    </message>
    <message>
        <source>最小%1通道</source>
        <translation>Min %1 channel</translation>
    </message>
    <message>
        <source>平均%1</source>
        <translation>Mean %1</translation>
    </message>
</context>
<context>
    <name>VerificationReportExport</name>
    <message>
        <source>报表生成</source>
        <translation>Report Export</translation>
    </message>
    <message>
        <source>导出数据</source>
        <translation>Export data</translation>
    </message>
    <message>
        <source>功能表页：</source>
        <translation>Tables: </translation>
    </message>
    <message>
        <source>数据表</source>
        <translation>Data table</translation>
    </message>
    <message>
        <source>横向分析表</source>
        <translation> horizontal analysis</translation>
    </message>
    <message>
        <source>竖向统计表</source>
        <translation>Vertical statistics</translation>
    </message>
    <message>
        <source>导出格式:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>多段统计</source>
        <translation>Segments</translation>
    </message>
    <message>
        <source>统计段数：</source>
        <translation>Segments: </translation>
    </message>
    <message>
        <source>打印间隔：</source>
        <translation>Print interval: </translation>
    </message>
    <message>
        <source>时间段：</source>
        <translation>Period: </translation>
    </message>
    <message>
        <source>备注：</source>
        <translation>Remark: </translation>
    </message>
    <message>
        <source>保存路径：</source>
        <translation>Save to: </translation>
    </message>
    <message>
        <source>选择</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>竖向分析表</source>
        <translation> vertical analysis</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Open File</translation>
    </message>
    <message>
        <source>路径设置错误!</source>
        <translation>The file path is wrong!</translation>
    </message>
    <message>
        <source>备注信息不能为空!</source>
        <translation>A remark must not be empty!</translation>
    </message>
    <message>
        <source>开始时间小于开始采集时间!</source>
        <translation>The start lies before the acquisition's start!</translation>
    </message>
    <message>
        <source>结束时间大于结束采集时间!</source>
        <translation>The end lies after the acquisition's end!</translation>
    </message>
    <message>
        <source>分段时间错误!</source>
        <translation>The segment times are out of order!</translation>
    </message>
    <message>
        <source>采集间隔设置错误!</source>
        <translation>The print interval is wrong!</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>文件名须以“.pdf”结尾（小写）。</source>
        <translation>The file name must end in ".pdf" (lower case).</translation>
    </message>
    <message>
        <source>文件名须以“.xlsx”或“.xls”结尾（小写）。</source>
        <translation>The file name must end in ".xlsx" or ".xls" (lower case).</translation>
    </message>
</context>
<context>
    <name>VerificationReportPDF</name>
    <message>
        <source>采集报告</source>
        <translation>Acquisition Report</translation>
    </message>
    <message>
        <source>打印时间：</source>
        <translation>Print time: </translation>
    </message>
    <message>
        <source>项目名称:</source>
        <translation>Project name: </translation>
    </message>
    <message>
        <source>项目时间:</source>
        <translation>Project time: </translation>
    </message>
    <message>
        <source>设备列表:</source>
        <translation>Device list:</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>设备型号</source>
        <translation>Device model</translation>
    </message>
    <message>
        <source>设备序列号</source>
        <translation>Device serial number</translation>
    </message>
    <message>
        <source>采集方式</source>
        <translation>Connection</translation>
    </message>
    <message>
        <source>通道个数</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>报告概述:</source>
        <translation>Report overview:</translation>
    </message>
    <message>
        <source>数据表</source>
        <translation>Data table</translation>
    </message>
    <message>
        <source>工作数据表</source>
        <translation>Work Data</translation>
    </message>
    <message>
        <source>    开始</source>
        <translation>    start</translation>
    </message>
    <message>
        <source>    结束</source>
        <translation>    end</translation>
    </message>
    <message>
        <source>开始时间：</source>
        <translation>Start time: </translation>
    </message>
    <message>
        <source>结束时间：</source>
        <translation>End time: </translation>
    </message>
    <message>
        <source>最大的最大值及通道</source>
        <translation>Highest maximum and channel</translation>
    </message>
    <message>
        <source>最小的最小值及通道</source>
        <translation>Lowest minimum and channel</translation>
    </message>
    <message>
        <source>全均值</source>
        <translation>Overall mean</translation>
    </message>
    <message>
        <source>最大的最大值与全均值之差</source>
        <translation>Highest maximum − overall mean</translation>
    </message>
    <message>
        <source>最大平均值与全均值之差</source>
        <translation>Highest mean − overall mean</translation>
    </message>
    <message>
        <source>全均值与最小的最小值之差</source>
        <translation>Overall mean − lowest minimum</translation>
    </message>
    <message>
        <source>全均值与最小平均值之差</source>
        <translation>Overall mean − lowest mean</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>最大-平均</source>
        <translation>Max-Mean</translation>
    </message>
    <message>
        <source>平均-最小</source>
        <translation>Mean-Min</translation>
    </message>
    <message>
        <source>最大-最小</source>
        <translation>Max-Min</translation>
    </message>
    <message>
        <source>标准偏差</source>
        <translation>Std. deviation</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>第</source>
        <translation>Page </translation>
    </message>
    <message>
        <source>页,共</source>
        <translation> of </translation>
    </message>
    <message>
        <source>页</source>
        <translation> </translation>
    </message>
    <message>
        <source>%1横向表</source>
        <translation>%1 horizontal table</translation>
    </message>
    <message>
        <source>%1竖向表</source>
        <translation>%1 vertical table</translation>
    </message>
    <message>
        <source>%1竖向分析表</source>
        <translation>%1 Vertical Table</translation>
    </message>
    <message>
        <source>%1横向分析表</source>
        <translation>%1 Horizontal Table</translation>
    </message>
    <message>
        <source>最小平均%1及通道</source>
        <translation>Lowest mean %1 and channel</translation>
    </message>
    <message>
        <source>最大平均%1及通道</source>
        <translation>Highest mean %1 and channel</translation>
    </message>
    <message>
        <source>最大%1</source>
        <translation>Max %1</translation>
    </message>
    <message>
        <source>最大%1通道</source>
        <translation>Max %1 channel</translation>
    </message>
    <message>
        <source>最小%1</source>
        <translation>Min %1</translation>
    </message>
    <message>
        <source>最小%1通道</source>
        <translation>Min %1 channel</translation>
    </message>
    <message>
        <source>平均%1</source>
        <translation>Mean %1</translation>
    </message>
</context>
<context>
    <name>ViewLog</name>
    <message>
        <source>起始日期：</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>结束日期：</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>操作类型：</source>
        <translation>Type:</translation>
    </message>
    <message>
        <source>查询</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>操作时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>操作类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>详细信息</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>确认删除通知？</source>
        <translation>Delete the listed notices?</translation>
    </message>
    <message>
        <source>删除失败！</source>
        <translation>Deleting failed!</translation>
    </message>
    <message>
        <source>打开文件</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>保存成功！</source>
        <translation>Saved.</translation>
    </message>
    <message>
        <source>保存失败！</source>
        <translation>Saving failed!</translation>
    </message>
    <message>
        <source>警告信息</source>
        <translation>Alarm notices</translation>
    </message>
    <message>
        <source>操作说明</source>
        <translation>Description</translation>
    </message>
</context>
</TS>
