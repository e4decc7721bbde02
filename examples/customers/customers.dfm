object CustomerList: TQuickRep
  Left = 0
  Top = 0
  Width = 794
  Height = 1123
  DataSet = Customers
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -12
  Font.Name = 'Arial'
  Font.Style = []
  Page.Values = (
    100.000000000000000000
    2970.000000000000000000
    100.000000000000000000
    2100.000000000000000000
    100.000000000000000000
    100.000000000000000000
    0.000000000000000000)
  Page.PaperSize = A4
  ReportTitle = 'Customer list'
  Units = MM
  object Customers: TSQLiteQuery
    DatabaseName = 'customers.db'
    SQL.Strings = (
      
        'select id, name, city, amount, since, notes from customers order' +
        ' by id')
    Left = 600
    Top = 8
  end
  object PageHeader: TQRBand
    Left = 38
    Top = 38
    Width = 718
    Height = 66
    BandType = rbPageHeader
    object Title: TKivQRText
      Left = 0
      Top = 4
      Width = 300
      Height = 24
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clNavy
      Font.Height = -19
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Customer list')
    end
    object HeadId: TKivQRText
      Left = 0
      Top = 40
      Width = 40
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'No.')
    end
    object HeadName: TKivQRText
      Left = 50
      Top = 40
      Width = 220
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Name / notes')
    end
    object HeadCity: TKivQRText
      Left = 280
      Top = 40
      Width = 150
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'City')
    end
    object HeadSince: TKivQRText
      Left = 440
      Top = 40
      Width = 120
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Customer since')
    end
    object HeadAmount: TKivQRText
      Left = 570
      Top = 40
      Width = 148
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Alignment = taRightJustify
      Lines.Strings = (
        'Balance')
    end
    object HeadLine: TQRShape
      Left = 0
      Top = 60
      Width = 718
      Height = 4
      Shape = qrsHorLine
    end
  end
  object Detail: TQRBand
    Left = 38
    Top = 104
    Width = 718
    Height = 46
    BandType = rbDetail
    object Id: TKivQRDBText
      Left = 0
      Top = 2
      Width = 40
      Height = 17
      DataSet = Customers
      DataField = 'id'
    end
    object CustName: TKivQRDBText
      Left = 50
      Top = 2
      Width = 220
      Height = 17
      DataSet = Customers
      DataField = 'name'
    end
    object City: TKivQRDBText
      Left = 280
      Top = 2
      Width = 150
      Height = 17
      DataSet = Customers
      DataField = 'city'
    end
    object Since: TKivQRDBText
      Left = 440
      Top = 2
      Width = 120
      Height = 17
      Mask = 'dd mmm yyyy'
      DataSet = Customers
      DataField = 'since'
    end
    object Amount: TKivQRDBText
      Left = 570
      Top = 2
      Width = 148
      Height = 17
      Alignment = taRightJustify
      Mask = '#,##0.00;(#,##0.00)'
      DataSet = Customers
      DataField = 'amount'
    end
    object Notes: TKivQRDBText
      Left = 50
      Top = 21
      Width = 510
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clGray
      Font.Height = -12
      Font.Name = 'Arial'
      Font.Style = [fsItalic]
      ParentFont = False
      AutoStretch = True
      DataSet = Customers
      DataField = 'notes'
    end
    object Separator: TKivQRText
      Left = 0
      Top = 42
      Width = 718
      Height = 2
      Frame.Color = clSilver
      Frame.DrawTop = True
      AutoSize = False
      AnchorTop.ToControl = Notes
      AnchorTop.Edge = edBottom
      Transparent = True
      DesignAutoMinHeight = False
      DesignAutoWidth = False
    end
  end
  object Summary: TQRBand
    Left = 38
    Top = 150
    Width = 718
    Height = 30
    BandType = rbSummary
    Frame.DrawTop = True
    object CountLabel: TKivQRText
      Left = 0
      Top = 8
      Width = 150
      Height = 17
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clWindowText
      Font.Height = -13
      Font.Name = 'Arial'
      Font.Style = [fsBold]
      ParentFont = False
      Lines.Strings = (
        'Customers listed:')
    end
    object Count: TQRSysData
      Left = 160
      Top = 8
      Width = 80
      Height = 17
      Data = qrsDetailCount
    end
  end
  object PageFooter: TQRBand
    Left = 38
    Top = 180
    Width = 718
    Height = 28
    BandType = rbPageFooter
    Frame.DrawTop = True
    object PageNo: TQRSysData
      Left = 618
      Top = 6
      Width = 100
      Height = 17
      Alignment = taRightJustify
      AutoSize = False
      Data = qrsPageNumber
      Text = 'Page '
    end
    object Printed: TQRSysData
      Left = 0
      Top = 6
      Width = 200
      Height = 17
      Data = qrsDate
      Text = 'Printed '
    end
  end
end
