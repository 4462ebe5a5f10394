object ppReport: TppReport
  AutoStop = False
  DataPipeline = DBPipeline
  PassSetting = psTwoPass
  PrinterSetup.BinName = 'Default'
  PrinterSetup.DocumentName = 'Report'
  PrinterSetup.Orientation = poPortrait
  PrinterSetup.PaperName = 'A4'
  PrinterSetup.PrinterName = 'Default'
  PrinterSetup.SaveDeviceSettings = False
  PrinterSetup.mmMarginBottom = 6350
  PrinterSetup.mmMarginLeft = 6350
  PrinterSetup.mmMarginRight = 6350
  PrinterSetup.mmMarginTop = 6350
  PrinterSetup.mmPaperHeight = 297000
  PrinterSetup.mmPaperWidth = 210000
  PrinterSetup.PaperSize = 9
  Template.FileName = 'C:\Report\rabies.rtm'
  Units = utMillimeters
  Version = '12.04'
  mmColumnWidth = 0
  DataPipelineName = 'DBPipeline'
  object ppTitleBand1: TppTitleBand
    mmBottomOffset = 0
    mmHeight = 13229
    mmPrintPosition = 0
    object ppLabel1: TppLabel
      UserName = 'Label1'
      Caption = 
        ' '#3649#3610#3610#3619#3634#3618#3591#3634#3609#3585#3634#3619 +
        #3593#3637#3604#3623#3633#3588#3595#3637#3609#3612#3641#3657 +
        #3626#3633#3617#3612#3633#3626#3650#3619#3588#3614#3636#3625 +
        #3626#3640#3609#3633#3586#3610#3657#3634
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Name = 'Angsana New'
      Font.Size = 16
      Font.Style = [fsBold]
      TextAlignment = taCentered
      Transparent = True
      mmHeight = 6615
      mmLeft = 50000
      mmTop = 2117
      mmWidth = 98954
      BandType = 1
    end
  end
  object ppHeaderBand1: TppHeaderBand
    mmBottomOffset = 0
    mmHeight = 7938
    mmPrintPosition = 0
    object ppSystemVariable1: TppSystemVariable
      UserName = 'SystemVariable1'
      VarType = vtPageNoDesc
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Name = 'Angsana New'
      Font.Size = 12
      Font.Style = []
      TextAlignment = taRightJustified
      Transparent = True
      mmHeight = 5027
      mmLeft = 170000
      mmTop = 1588
      mmWidth = 27000
      BandType = 0
    end
  end
  object ppDetailBand1: TppDetailBand
    BeforePrint = ppDetailBand1BeforePrint
    PrintHeight = phDynamic
    mmBottomOffset = 0
    mmHeight = 6350
    mmPrintPosition = 0
    object ppDBText1: TppDBText
      UserName = 'DBText1'
      DataField = 'hn'
      DataPipeline = DBPipeline
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Name = 'Angsana New'
      Font.Size = 14
      Font.Style = []
      Transparent = True
      DataPipelineName = 'DBPipeline'
      mmHeight = 5556
      mmLeft = -1058
      mmTop = 265
      mmWidth = 25400
      BandType = 4
    end
    object ppDBText2: TppDBText
      UserName = 'DBText2'
      BlankWhenZero = True
      DataField = 'paid_money'
      DataPipeline = DBPipeLineLink1
      DisplayFormat = '#,0.00;-#,0.00'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Name = 'Angsana New'
      Font.Size = 14
      Font.Style = []
      TextAlignment = taRightJustified
      Transparent = True
      DataPipelineName = 'DBPipeLineLink1'
      mmHeight = 5556
      mmLeft = 150000
      mmTop = 265
      mmWidth = 30000
      BandType = 4
    end
    object ppLabel3: TppLabel
      UserName = 'Label3'
      Caption = 'sex'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Name = 'Angsana New'
      Font.Size = 14
      Font.Style = []
      Transparent = True
      mmHeight = 5556
      mmLeft = 30000
      mmTop = 265
      mmWidth = 10000
      BandType = 4
    end
    object ppLine1: TppLine
      UserName = 'Line1'
      Pen.Style = psDot
      Weight = 0.750000000000000000
      mmHeight = 265
      mmLeft = 0
      mmTop = 6085
      mmWidth = 197300
      BandType = 4
    end
    object ppImage1: TppImage
      UserName = 'Image1'
      MaintainAspectRatio = False
      Stretch = True
      Picture.Data = {
        07544269746D61703A000000424D3A0000000000000036000000280000000100
        000001000000010018000000000004000000130B0000130B0000000000000000
        00000080FF00}
      mmHeight = 5000
      mmLeft = 185000
      mmTop = 0
      mmWidth = 5000
      BandType = 4
    end
    object ppMemo1: TppMemo
      UserName = 'Memo1'
      Caption = 'Memo1'
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Name = 'Angsana New'
      Font.Size = 12
      Font.Style = []
      Lines.Strings = (
        '1.'#3614#3618#3634#3610#3634#3621
        'second line')
      Stretch = True
      Transparent = True
      mmHeight = 5000
      mmLeft = 45000
      mmTop = 0
      mmWidth = 60000
      BandType = 4
      mmBottomOffset = 0
      mmOverFlowOffset = 0
      mmStopPosition = 0
      mmMinHeight = 0
      mmLeading = 0
    end
  end
  object ppFooterBand1: TppFooterBand
    mmBottomOffset = 0
    mmHeight = 5000
    mmPrintPosition = 0
  end
  object ppSummaryBand1: TppSummaryBand
    mmBottomOffset = 0
    mmHeight = 7000
    mmPrintPosition = 0
    object ppDBCalc1: TppDBCalc
      UserName = 'DBCalc1'
      DataField = 'hn'
      DataPipeline = DBPipeline
      DBCalcType = dcCount
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Name = 'Angsana New'
      Font.Size = 14
      Font.Style = [fsBold]
      Transparent = True
      DataPipelineName = 'DBPipeline'
      mmHeight = 5556
      mmLeft = 0
      mmTop = 1000
      mmWidth = 20000
      BandType = 7
    end
    object ppVariable1: TppVariable
      UserName = 'Variable1'
      CalcOrder = 0
      DataType = dtString
      OnCalc = ppVariable1Calc
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Name = 'Angsana New'
      Font.Size = 14
      Font.Style = []
      Transparent = True
      mmHeight = 5556
      mmLeft = 30000
      mmTop = 1000
      mmWidth = 40000
      BandType = 7
    end
  end
  object ppGroup1: TppGroup
    BreakName = 'vstdate'
    DataPipeline = DBPipeline
    KeepTogether = True
    OutlineSettings.CreateNode = True
    UserName = 'Group1'
    mmNewColumnThreshold = 0
    mmNewPageThreshold = 0
    DataPipelineName = 'DBPipeline'
    NewFile = False
    object ppGroupHeaderBand1: TppGroupHeaderBand
      mmBottomOffset = 0
      mmHeight = 6350
      mmPrintPosition = 0
      object ppDBText3: TppDBText
        UserName = 'DBText3'
        DataField = 'vstdate'
        DataPipeline = DBPipeline
        DisplayFormat = 'dd/mm/yyyy'
        Font.Charset = DEFAULT_CHARSET
        Font.Color = clBlack
        Font.Name = 'Angsana New'
        Font.Size = 14
        Font.Style = [fsBold]
        Transparent = True
        DataPipelineName = 'DBPipeline'
        mmHeight = 5556
        mmLeft = 0
        mmTop = 265
        mmWidth = 40000
        BandType = 3
        GroupNo = 0
      end
    end
    object ppGroupFooterBand1: TppGroupFooterBand
      HideWhenOneDetail = False
      mmBottomOffset = 0
      mmHeight = 0
      mmPrintPosition = 0
    end
  end
  object raCodeModule1: TraCodeModule
    ProgramStream = {
      01060F5472614576656E7448616E646C65720B50726F6772616D4E616D650618
      707044657461696C42616E64314265666F72655072696E740B50726F6772616D
      54797065070B747450726F63656475726506536F75726365069870726F636564
      75726520707044657461696C42616E64314265666F72655072696E743B0D0A62
      6567696E0D0A20206966204442506970656C696E655B27736578275D203D2027
      3127207468656E0D0A2020202070704C6162656C332E43617074696F6E203A3D
      20274D270D0A2020656C73650D0A2020202070704C6162656C332E4361707469
      6F6E203A3D202746273B0D0A656E643B0D0A0D436F6D706F6E656E744E616D65
      060D707044657461696C42616E6431094576656E744E616D65060B4265666F72
      655072696E74074576656E7449440218084361726574506F7301020202010000
      00}
  end
  object ppDesignLayers1: TppDesignLayers
    object ppDesignLayer1: TppDesignLayer
      UserName = 'Foreground'
      LayerType = ltBanded
      Index = 0
    end
  end
  object ppParameterList1: TppParameterList
  end
end
